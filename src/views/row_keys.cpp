/*
 * Gives rows distinct keys, even for repeated ids, and reads the occurrence back from a key. A '#'
 * in the id is doubled, so that a single one can mark the occurrence.
 */
#include "views/row_keys.hpp"

#include <algorithm>
#include <charconv>

namespace tessellon {

std::string RowKeys::next(std::string_view id) {
  std::string key;
  key.reserve(id.size());
  for (const char c : id) {
    key += c;
    if (c == '#') key += '#';
  }
  // The ids "a", "a" and "a#2" give the keys "a", "a#2" and "a##2".
  const std::size_t occurrence = ++seen_[std::string(id)];
  if (occurrence > 1) {
    key += '#';
    key += std::to_string(occurrence);
  }
  return key;
}

std::size_t occurrenceInKey(std::string_view key) {
  const std::size_t mark = key.find_last_of('#');
  if (mark == std::string_view::npos) return 1;
  const std::string_view digits = key.substr(mark + 1);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                     [](char c) { return c >= '0' && c <= '9'; })) {
    return 1;
  }
  // The id's own '#'s come in pairs: only an odd run ends with the occurrence's mark.
  std::size_t runStart = mark;
  while (runStart > 0 && key[runStart - 1] == '#') --runStart;
  // "a##2" has a run of two, so it is a first occurrence; "a###2" has three, so it is the second
  // of "a#".
  if ((mark + 1 - runStart) % 2 == 0) return 1;
  std::size_t occurrence = 1;
  // If the digits overflow, from_chars leaves occurrence at 1.
  std::from_chars(digits.data(), digits.data() + digits.size(), occurrence);
  return occurrence;
}

}  // namespace tessellon

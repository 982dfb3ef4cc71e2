#include "records/priority_status.hpp"

#include <algorithm>
#include <string>

namespace tessellon {
namespace {

// ASCII lower-casing suffices: apart from the Kelvin sign (to "k"), no character lower-cases to
// ASCII letters, and no accepted spelling contains a "k".
std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

template <typename Entry, std::size_t count>
const Entry* findWord(const Entry (&table)[count], std::string_view word) {
  const auto found = std::ranges::find(table, word, &Entry::word);
  return found != std::end(table) ? &*found : nullptr;
}

template <typename Entry, std::size_t count>
decltype(Entry::value) lenientValue(const Entry (&table)[count], std::string_view text,
                                    decltype(Entry::value) fallback) {
  // The unused places of a spelling list are empty.
  if (text.empty()) return fallback;
  const std::string lower = lowerAscii(text);
  for (const Entry& entry : table) {
    if (std::ranges::find(entry.spellings, lower) != entry.spellings.end()) return entry.value;
  }
  return fallback;
}

}  // namespace

std::optional<Priority> priorityFromWord(std::string_view word) {
  const PriorityWord* entry = findWord(kPriorityWords, word);
  return entry ? std::optional(entry->value) : std::nullopt;
}

std::optional<TaskStatus> statusFromWord(std::string_view word) {
  const StatusWord* entry = findWord(kStatusWords, word);
  return entry ? std::optional(entry->value) : std::nullopt;
}

const PriorityWord& priorityEntry(std::string_view word) {
  const PriorityWord* entry = findWord(kPriorityWords, word);
  return entry ? *entry : priorityEntry(kDefaultPriority);
}

const StatusWord& statusEntry(std::string_view word) {
  const StatusWord* entry = findWord(kStatusWords, word);
  return entry ? *entry : statusEntry(kDefaultStatus);
}

int priorityWeight(std::string_view priority) { return priorityEntry(priority).weight; }

// Only "Done" closes a task; an unknown word is open, as the default is.
bool isOpenStatus(std::string_view status) { return statusEntry(status).open; }

Priority lenientPriority(std::string_view text) {
  return lenientValue(kPriorityWords, text, kDefaultPriority);
}

TaskStatus lenientStatus(std::string_view text) {
  return lenientValue(kStatusWords, text, kDefaultStatus);
}

}  // namespace tessellon

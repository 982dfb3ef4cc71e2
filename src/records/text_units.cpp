/*
 * Cuts UTF-8 text to a limit in UTF-16 units by stepping over whole sequences and adding up the
 * units each one needs.
 */
#include "records/text_units.hpp"

#include <algorithm>

namespace tessellon {
namespace {

// The byte length of the UTF-8 sequence that starts with `lead`.
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

std::string_view prefixWithinUnits(std::string_view text, std::size_t units) {
  std::size_t at = 0;
  std::size_t used = 0;
  while (at < text.size()) {
    // Clamped so that a sequence cut off by the end of the text does not carry the walk past it.
    const std::size_t length =
        std::min(sequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
    // Four-byte sequences encode characters beyond U+FFFF, which take a surrogate pair.
    const std::size_t needed = length == 4 ? 2 : 1;
    if (used + needed > units) return text.substr(0, at);
    used += needed;
    at += length;
  }
  return text;
}

}  // namespace

std::string shortenToUtf16Units(std::string_view text, std::size_t units) {
  const std::string_view kept = prefixWithinUnits(text, units);
  if (kept.size() == text.size()) return std::string(text);
  // The dots are not counted: "abcd" with a limit of 3 gives "abc...", six units long.
  return std::string(kept) + "...";
}

}  // namespace tessellon

/*
 * Trims and collapses white space in UTF-8 text without decoding the whole of it. Everything rests
 * on one test that gives the byte length of a trimmed character at the start of a view, or 0. The
 * end of the text is handled by running that test on short tails.
 */
#include "records/trim.hpp"

#include <cstddef>

namespace tessellon {
namespace {

bool isTrimmed(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0x2028:
    case 0x2029:
    case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Every character of the trimmed set is one byte (ASCII), two bytes (U+00A0) or three bytes.
std::size_t leadingTrimmedLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (text.empty()) return 0;
  if (byte(0) < 0x80) return isTrimmed(byte(0)) ? 1 : 0;
  if (text.size() >= 2 && byte(0) == 0xC2 && byte(1) == 0xA0) return 2;
  if (text.size() >= 3 && (byte(0) & 0xF0) == 0xE0 && (byte(1) & 0xC0) == 0x80 &&
      (byte(2) & 0xC0) == 0x80) {
    // Four bits of the first byte and six of each other form the character: E3 80 80 gives 0x3000,
    // the ideographic space.
    const char32_t c = ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
    return isTrimmed(c) ? 3 : 0;
  }
  return 0;
}

// Tries the last one, two and three bytes, as no trimmed character is longer.
std::size_t trailingTrimmedLength(std::string_view text) {
  for (std::size_t length : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
    if (length > text.size()) break;
    const std::string_view tail = text.substr(text.size() - length);
    // The character must fill the whole tail. In " x" the test finds a space of length 1, not 2,
    // so the space before the "x" is not taken for an ending.
    if (leadingTrimmedLength(tail) == length) return length;
  }
  return 0;
}

}  // namespace

std::string trimText(std::string_view text) {
  while (const std::size_t length = leadingTrimmedLength(text)) text.remove_prefix(length);
  while (const std::size_t length = trailingTrimmedLength(text)) text.remove_suffix(length);
  return std::string(text);
}

std::string collapseSpaces(std::string_view text) {
  std::string collapsed;
  collapsed.reserve(text.size());
  bool inRun = false;
  while (!text.empty()) {
    if (const std::size_t length = leadingTrimmedLength(text)) {
      inRun = true;
      text.remove_prefix(length);
      continue;
    }
    // The space is added only when a kept byte follows the run, so leading and trailing runs leave
    // none: "  a \t b " becomes "a b".
    if (inRun && !collapsed.empty()) collapsed += ' ';
    inRun = false;
    // Copying single bytes keeps longer characters whole, because a continuation byte never starts
    // a trimmed character.
    collapsed += text.front();
    text.remove_prefix(1);
  }
  return collapsed;
}

}  // namespace tessellon

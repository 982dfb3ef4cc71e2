#include "records/json_text.hpp"

namespace tessellon {
namespace {

std::optional<unsigned> hexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

// The value of the escape "\uXXXX" starting at `at`, if there is one.
std::optional<unsigned> unicodeEscape(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const auto digit = hexValue(text[i]);
    if (!digit) return std::nullopt;
    value = value * 16 + *digit;
  }
  return value;
}

bool isHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// One pass over the text: measures bracket depth outside strings, counts values by the
// brackets and commas that start them, and replaces escaped lone surrogates by "\ufffd" in
// `repaired`, which stays empty when nothing needed replacing. False when a limit is passed.
bool prepare(std::string_view text, std::size_t maxValues, std::string& repaired) {
  int depth = 0;
  std::size_t values = 1;
  bool inString = false;
  std::size_t copiedUpTo = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!inString) {
      if (c == '[' || c == '{' || c == ',') {
        if (++values > maxValues) return false;
      }
      if (c == '[' || c == '{') {
        if (++depth > kMaxJsonDepth) return false;
      } else if (c == ']' || c == '}') {
        --depth;
      } else if (c == '"') {
        inString = true;
      }
      continue;
    }
    if (c == '"') {
      inString = false;
    } else if (c == '\\') {
      const auto unit = unicodeEscape(text, i);
      if (!unit) {
        ++i;  // skip the escaped character
        continue;
      }
      bool lone = isLowSurrogate(*unit);
      if (isHighSurrogate(*unit)) {
        const auto next = unicodeEscape(text, i + 6);
        if (next && isLowSurrogate(*next)) {
          i += 11;  // a well-formed pair
          continue;
        }
        lone = true;
      }
      if (lone) {
        if (repaired.empty()) repaired.reserve(text.size());
        repaired.append(text.substr(copiedUpTo, i - copiedUpTo));
        repaired.append("\\ufffd");
        copiedUpTo = i + 6;
      }
      i += 5;
    }
  }
  if (!repaired.empty()) repaired.append(text.substr(copiedUpTo));
  return true;
}

}  // namespace

std::optional<Json> parseJson(std::string_view text, std::size_t maxValues) {
  std::string repaired;
  if (!prepare(text, maxValues, repaired)) return std::nullopt;
  const std::string_view source = repaired.empty() ? text : std::string_view(repaired);
  Json value = Json::parse(source.begin(), source.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::string dumpCompact(const Json& value) {
  return value.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

}  // namespace tessellon

#include "records/json_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "records/json_syntax_error.hpp"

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

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isNumberCharacter(char c) {
  return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The decimal exponent of the number's leading digit (1e400 and 10e399 give 400), or nothing
// when the text is not a JSON number or the number is zero.
std::optional<long long> leadingExponent(std::string_view number) {
  std::size_t at = number.starts_with('-') ? 1 : 0;
  const std::size_t integerStart = at;
  while (at < number.size() && isDigit(number[at])) ++at;
  const std::size_t integerEnd = at;
  if (integerEnd == integerStart ||
      (number[integerStart] == '0' && integerEnd - integerStart > 1)) {
    return std::nullopt;
  }
  std::size_t fractionEnd = at;
  if (at < number.size() && number[at] == '.') {
    fractionEnd = ++at;
    while (fractionEnd < number.size() && isDigit(number[fractionEnd])) ++fractionEnd;
    if (fractionEnd == at) return std::nullopt;
  }
  long long exponent = 0;
  at = fractionEnd;
  if (at < number.size()) {
    if (number[at] != 'e' && number[at] != 'E') return std::nullopt;
    ++at;
    const bool negative = at < number.size() && number[at] == '-';
    if (at < number.size() && (number[at] == '-' || number[at] == '+')) ++at;
    if (at == number.size()) return std::nullopt;
    for (; at < number.size(); ++at) {
      if (!isDigit(number[at])) return std::nullopt;
      exponent = std::min(exponent * 10 + (number[at] - '0'), 1'000'000'000LL);
    }
    if (negative) exponent = -exponent;
  }
  // Where the first digit that is not zero stands, relative to the units digit.
  for (std::size_t i = integerStart; i < integerEnd; ++i) {
    if (number[i] != '0') return exponent + static_cast<long long>(integerEnd - i - 1);
  }
  for (std::size_t i = integerEnd + 1; i < fractionEnd; ++i) {
    if (number[i] != '0') return exponent - static_cast<long long>(i - integerEnd);
  }
  return std::nullopt;
}

// A double holds up to about 1.8e308.
bool overflowsDouble(std::string_view number) {
  const auto exponent = leadingExponent(number);
  if (!exponent || *exponent < 308) return false;
  if (*exponent > 308) return true;
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  return error == std::errc::result_out_of_range || std::isinf(value);
}

bool isHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// One pass over the text: measures bracket depth outside strings, counts values by the
// brackets and commas that start them, and replaces escaped lone surrogates by "\ufffd" in
// `repaired`, which stays empty when nothing needed replacing, and with `hugeNumbersAsNull`
// numbers beyond a double's range by null. An error when a limit is passed.
Result<void> prepare(std::string_view text, std::size_t maxValues, std::string& repaired,
                     bool hugeNumbersAsNull) {
  std::size_t values = 1;
  int depth = 0;
  bool inString = false;
  std::size_t copiedUpTo = 0;
  const auto replace = [&](std::size_t from, std::size_t to, std::string_view by) {
    if (repaired.empty()) repaired.reserve(text.size());
    repaired.append(text.substr(copiedUpTo, from - copiedUpTo));
    repaired.append(by);
    copiedUpTo = to;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!inString) {
      if (c == '[' || c == '{' || c == ',') {
        if (++values > maxValues) return Error{ErrorOrigin::json, "JSON holds too many values"};
      }
      if (hugeNumbersAsNull && (c == '-' || isDigit(c))) {
        std::size_t end = i;
        while (end < text.size() && isNumberCharacter(text[end])) ++end;
        if (overflowsDouble(text.substr(i, end - i))) replace(i, end, "null");
        i = end - 1;
      } else if (c == '[' || c == '{') {
        // The text may hold a syntax error before its depth would matter.
        if (++depth > kMaxJsonDepth) return Error{ErrorOrigin::json, jsonSyntaxError(text)};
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
      if (lone) replace(i, i + 6, "\\ufffd");
      i += 5;
    }
  }
  if (!repaired.empty()) repaired.append(text.substr(copiedUpTo));
  return {};
}

Result<Json> parseWith(std::string_view text, std::size_t maxValues, bool hugeNumbersAsNull,
                       const Json::parser_callback_t& keep = nullptr) {
  std::string repaired;
  if (auto prepared = prepare(text, maxValues, repaired, hugeNumbersAsNull); !prepared) {
    return prepared.error();
  }
  const std::string_view source = repaired.empty() ? text : std::string_view(repaired);
  Json value = Json::parse(source.begin(), source.end(), keep, /*allow_exceptions=*/false);
  if (value.is_discarded()) return Error{ErrorOrigin::json, jsonSyntaxError(text)};
  return value;
}

}  // namespace

Result<Json> parseJson(std::string_view text, std::size_t maxValues) {
  return parseWith(text, maxValues, false);
}

Result<Json> parseJsonReadingHugeNumbersAsNull(std::string_view text) {
  return parseWith(text, kAnyNumberOfValues, true);
}

Result<Json> parseJsonReadingHugeNumbersAsNull(std::string_view text,
                                               const Json::parser_callback_t& keep) {
  return parseWith(text, kAnyNumberOfValues, true, keep);
}

std::string dumpCompact(const Json& value) {
  return value.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

}  // namespace tessellon

#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace tessellon {

using Json = nlohmann::ordered_json;

inline constexpr int kMaxJsonDepth = 512;
inline constexpr std::size_t kAnyNumberOfValues = SIZE_MAX;

// Parses JSON text without throwing. Gives an error of origin `json` for text that is not JSON,
// and for JSON nested deeper than kMaxJsonDepth, which is refused so that the recursive parts of
// the library (copying, comparing, writing) cannot exhaust the stack. A caller that expects only a
// few values may also refuse text with more than `maxValues` of them, counted before anything is
// built. Escaped lone surrogates, which JavaScript writes but UTF-8 cannot hold, are read as
// U+FFFD.
Result<Json> parseJson(std::string_view text, std::size_t maxValues = kAnyNumberOfValues);

// The same, except that a number too large for a double (1e400) reads as null instead of
// refusing the whole text, so that the lenient rules treat it as any value of the wrong kind.
Result<Json> parseJsonReadingHugeNumbersAsNull(std::string_view text);

// The same reading, for text too large to hold as a whole value: `keep` is called as the
// library's parser callback and decides, piece by piece, what of the value is built.
Result<Json> parseJsonReadingHugeNumbersAsNull(std::string_view text,
                                               const Json::parser_callback_t& keep);

// Compact JSON as JavaScript's JSON.stringify writes it for texts: only the quotation mark, the
// reverse solidus and control characters below U+0020 are escaped; other characters are written
// as they are. Invalid UTF-8 is written as U+FFFD. Numbers other than integers are written the
// library's way ("1e-07" where JavaScript writes "1e-7"); jsonNumberText gives JavaScript's.
std::string dumpCompact(const Json& value);

}  // namespace tessellon

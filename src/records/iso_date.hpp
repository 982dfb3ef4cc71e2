#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessellon {

// "YYYY-MM-DDTHH:MM:SS.mmmZ" for milliseconds since the Unix epoch.
std::string isoTimestamp(std::int64_t epochMs);

// Text to IsoDate: the UTC calendar date of the instant the text names, or the empty text.
// Read forms: YYYY, YYYY-MM, YYYY-MM-DD (midnight UTC), and a date with "T" and HH:mm, HH:mm:ss
// or HH:mm:ss.s+ followed by "Z", an offset ±HH:mm, or nothing (local time in the user's time
// zone). Relative words, other forms and impossible dates (a day beyond the month's length)
// give the empty text.
std::string normaliseDate(std::string_view text);

// The instant, in milliseconds since the Unix epoch, that a text of the forms normaliseDate reads
// names; nothing for any other text.
std::optional<std::int64_t> parseInstantMs(std::string_view text);

}  // namespace tessellon

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessellon {

// Lengths of shown texts count UTF-16 code units, as the page counts them: one per character of
// the Basic Multilingual Plane, two for any other. The text when it fits in `units`; otherwise
// the longest prefix of whole characters that fits, followed by "...". A character that would
// straddle the limit is left out whole, since UTF-8 cannot hold half of it.
std::string shortenToUtf16Units(std::string_view text, std::size_t units);

}  // namespace tessellon

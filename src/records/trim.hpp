#pragma once

#include <string>
#include <string_view>

namespace tessellon {

// Removes from both ends of UTF-8 text every white space and line terminator JavaScript's trim
// removes: tab, line feed, vertical tab, form feed, carriage return, U+FEFF, U+2028, U+2029 and
// every space separator (category Zs). Bytes that are not valid UTF-8 stop the trimming.
std::string trimText(std::string_view text);

// Replaces every run of those characters by one space, then trims.
std::string collapseSpaces(std::string_view text);

}  // namespace tessellon

#pragma once

#include <string>
#include <string_view>

namespace tessellon {

// The JSON reader's description of the first syntax error in the text, without the library's
// "[json.exception.parse_error.101] " prefix and with a capital first letter; "JSON nested too
// deeply" for text whose only fault is its depth.
std::string jsonSyntaxError(std::string_view text);

}  // namespace tessellon

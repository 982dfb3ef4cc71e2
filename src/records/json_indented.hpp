#pragma once

#include <string>

#include "records/json_text.hpp"

namespace tessellon {

// JSON as JavaScript's JSON.stringify(value, null, 2) writes it: every member and element on its
// own line, two spaces deeper than its opener, ": " after a name, [] and {} when empty, numbers
// in JavaScript's notation, characters beyond ASCII as they are, no line break at the end.
std::string dumpIndented(const Json& value);

}  // namespace tessellon

#pragma once

#include <string>

namespace tessellon {

// The text JSON.stringify gives a number: the shortest digits that read back as the same double,
// in plain notation from 1e-7 up to 1e21 and in exponent notation ("1e+21", "1.5e-7") outside;
// -0 gives "0", and a value that is not finite gives "null".
std::string jsonNumberText(double value);

}  // namespace tessellon

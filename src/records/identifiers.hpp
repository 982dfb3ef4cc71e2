#pragma once

#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/random.hpp"

namespace tessellon {

// prefix "_" time-in-ms-base-36 "_" up to six random base-36 digits, e.g. "task_m1x2y3z4_k9a0b1".
std::string freshIdentifier(std::string_view prefix, const Clock& clock, Random& random);

// The digits after the point of a fraction in [0, 1) written in base 36 the way JavaScript's
// Number.prototype.toString(36) writes them (shortest digits that read back as the fraction),
// at most `maxDigits` of them.
std::string base36FractionDigits(double fraction, std::size_t maxDigits);

}  // namespace tessellon

#pragma once

#include <cstdint>

#include "records/records.hpp"

namespace tessellon {

// A 64-bit digest of every field: two records that differ in any field differ here but for a
// chance of one in 2^64, which lets a drawing remember what it showed without a copy.
std::uint64_t fingerprintOf(const Task& task);
std::uint64_t fingerprintOf(const Note& note);

}  // namespace tessellon

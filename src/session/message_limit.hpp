#pragma once

#include <cstddef>

#include "records/import_limit.hpp"

namespace tessellon {

// The largest page→app message either transport takes; longer text is refused before it is
// parsed. The text of a file read for an import travels inside one as a JSON string, where a
// byte may take six characters ("\u0001").
inline constexpr std::size_t kMaxMessageBytes = 64 * 1024 * 1024;
static_assert(6 * kMaxImportBytes + 64 * 1024 <= kMaxMessageBytes);

// The most values one message holds: a command's arguments are a few texts and records, and a
// file's content travels as one text. More are refused before any of them is built.
inline constexpr std::size_t kMaxMessageValues = 1024;

}  // namespace tessellon

#pragma once

#include <cstddef>

namespace tessellon {

// The largest page→app message either transport takes; longer text is refused before it is
// parsed. A file read for an import travels on its own, as its bytes (Session::receiveFile).
inline constexpr std::size_t kMaxMessageBytes = 64 * 1024 * 1024;

// The most values one message holds: a command's arguments are a few texts and records. More are
// refused before any of them is built.
inline constexpr std::size_t kMaxMessageValues = 1024;

}  // namespace tessellon

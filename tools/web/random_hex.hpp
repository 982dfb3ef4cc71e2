#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tessellon {

// Lowercase hex of byteCount bytes from the kernel's random source; nullopt if it failed.
std::optional<std::string> randomHex(std::size_t byteCount);

}  // namespace tessellon

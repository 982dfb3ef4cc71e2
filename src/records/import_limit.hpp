#pragma once

#include <cstdint>
#include <string_view>

namespace tessellon {

// The largest backup file an import reads, checked before the file is read. An export of 10,000
// tasks and 2,000 notes takes about 5.5 MB.
inline constexpr std::uint64_t kMaxImportBytes = 10'000'000;
// The same limit as the user reads it.
inline constexpr std::string_view kMaxImportText = "10 MB";

}  // namespace tessellon

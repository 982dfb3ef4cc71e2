#pragma once

#include <cstdint>
#include <string_view>

namespace tessellon {

// The largest backup file an import reads, checked before the file is read: well above what an
// export writes (50,000 tasks and 5,000 notes take some 11 to 25 MB, depending on their text), so
// every backup can be restored.
inline constexpr std::uint64_t kMaxImportBytes = 256'000'000;
// The same limit as the user reads it.
inline constexpr std::string_view kMaxImportText = "256 MB";

}  // namespace tessellon

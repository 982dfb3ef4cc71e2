#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessellon {

inline constexpr std::size_t kNotePreviewUnits = 140;

// The note table's one-line preview: every run of white space (line breaks included) becomes one
// space, the ends are trimmed, and a text longer than 140 UTF-16 units is cut there and followed
// by "...". Empty when the content holds nothing but white space.
std::string notePreview(std::string_view content);

}  // namespace tessellon

#pragma once

#include <cstdint>

namespace tessellon {

// The view-model's fields as bits, so that a view can say what it reads and be redrawn only when
// one of those changed.
using FieldSet = std::uint32_t;

namespace field {
inline constexpr FieldSet language = 1u << 0;
inline constexpr FieldSet view = 1u << 1;
inline constexpr FieldSet tasks = 1u << 2;
inline constexpr FieldSet notes = 1u << 3;
inline constexpr FieldSet aiStatus = 1u << 4;
inline constexpr FieldSet aiProvider = 1u << 5;
inline constexpr FieldSet apiKeyInput = 1u << 6;
inline constexpr FieldSet aiPrompt = 1u << 7;
inline constexpr FieldSet aiOutput = 1u << 8;
inline constexpr FieldSet aiBusy = 1u << 9;
// Bits from here up belong to the views' own state.
inline constexpr FieldSet firstViewBit = 1u << 24;
}  // namespace field

}  // namespace tessellon

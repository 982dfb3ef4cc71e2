/*
 * Converts the note viewer's mode to and from text; both directions must use the same words.
 */
#pragma once

#include <optional>
#include <string_view>

namespace tessellon {

enum class NoteViewerMode { read, edit };

inline std::string_view noteViewerModeText(NoteViewerMode mode) {
  return mode == NoteViewerMode::edit ? "edit" : "read";
}

inline std::optional<NoteViewerMode> parseNoteViewerMode(std::string_view text) {
  // The match is exact: "Edit" gives nothing, and the caller chooses the fallback.
  if (text == "read") return NoteViewerMode::read;
  if (text == "edit") return NoteViewerMode::edit;
  return std::nullopt;
}

}  // namespace tessellon

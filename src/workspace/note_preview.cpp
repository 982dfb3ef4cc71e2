/*
 * Shortens note content for a table, collapsing white space before the cut so runs don't use up
 * units.
 */
#include "workspace/note_preview.hpp"

#include "records/text_units.hpp"
#include "records/trim.hpp"

namespace tessellon {

std::string notePreview(std::string_view content) {
  return shortenToUtf16Units(collapseSpaces(content), kNotePreviewUnits);
}

}  // namespace tessellon

/*
 * Draws the notes table in two parts: renderNotePane gives the frame with an empty row container,
 * and noteRows supplies the rows through renderNoteRow. The row list "note-rows" in regions.cpp
 * ties them together. Each row also has a digest of its search marks, so that a changed search
 * redraws only the rows whose marks move.
 */
#include <array>
#include <string>

#include "views/shortcut_keys.hpp"
#include "views/table_parts.hpp"
#include "views/table_views.hpp"
#include "workspace/note_preview.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

// One heading for each cell of renderNoteRow, in the same order; a column added in one needs the
// other.
constexpr std::array<MessageKey, 4> kColumns{"title", "tag", "content", "actions"};

// Covers the three texts that renderNoteRow passes to searchMarked, and must follow when another
// cell is marked. Content counts through its preview, as in the cell, so a match further on in the
// note does not enter the digest.
std::uint64_t noteRowMarks(const ViewContext& context, const Note& note) {
  return searchMarksDigest(context.vm, {note.title, note.tag, notePreview(note.content)});
}

}  // namespace

Html renderNoteRow(const ViewContext& context, const Note& note, std::string_view key) {
  const WorkspaceViewModel& vm = context.vm;
  Html html;
  // The row's data-args serve its buttons, and tabindex 0 lets the keyboard reach the row. The
  // content cell's title is built from the whole content, not the preview.
  html.open("tr", {{"data-key", key}, {"data-args", rowArgs(note.id)}, {"tabindex", "0"}})
      .open("td")
      .append(searchMarked(vm, note.title))
      .close("td")
      .open("td")
      .append(searchMarked(vm, note.tag))
      .close("td")
      .open("td", {{"class", "note-content-cell"}, {"title", shownOrPlaceholder(vm, note.content)}})
      .open("div", {{"class", "note-content-preview"}})
      .append(searchMarked(vm, notePreview(note.content)))
      .close("div")
      .close("td")
      .open("td", {{"class", "actions-cell"}})
      .open("div", {{"class", "row-actions note-row-actions"}})
      .element("button",
               {{"type", "button"}, {"class", "btn btn-soft"}, {"data-on-click", "openNoteViewer"}},
               vm.tt("noteReadShort"))
      // The row gives the id; the button adds the mode the viewer opens in.
      .element("button",
               {{"type", "button"},
                {"class", "btn btn-soft"},
                {"data-on-click", "openNoteViewer"},
                {"data-args", R"({"mode":"edit"})"}},
               vm.tt("edit"))
      .element("button",
               {{"type", "button"},
                {"class", "btn btn-danger"},
                {"data-on-click", "deleteNote"},
                {"data-shortcut", kDeleteRowKeys.keys}},
               vm.tt("delete"))
      .close("div")
      .close("td")
      .close("tr");
  return html;
}

// The empty flag is taken from the same vm.notes() that noteRows draws, so the two agree.
Html renderNotePane(const ViewContext& context) {
  return renderTablePane(
      context, {"note-pane", ViewId::notes, "note-table", "note-rows", kColumns, "noNote"},
      context.vm.notes().empty());
}

std::unique_ptr<RowSet> noteRows(const ViewContext& context) {
  return std::make_unique<RecordRowSet<Note>>(context, context.vm.notes(), renderNoteRow,
                                              noteRowMarks);
}

}  // namespace tessellon

/*
 * Draws the wide dialog that shows one note, either as text to read or as a form. Both modes take
 * their text from vm.noteViewerDraft(), so they show the same title, tag and content.
 * renderNoteViewer works out the mode once and uses it for the toolbar, the body and the dialog's
 * title, which therefore agree. The buttons only name commands; a redraw follows from the fields
 * that regions.cpp lists for this region.
 */
#include "views/dialog_parts.hpp"
#include "views/dialog_views.hpp"
#include "views/shortcut_keys.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

constexpr std::string_view kRegion = "note-viewer";
constexpr std::string_view kEdit = "setNoteViewerDraft";

// Copy and Close stand in both modes. Between them come Save and the way to reading, or just the
// way to editing. The mode in the arguments is the one to switch to, not the present one.
Html toolbar(const WorkspaceViewModel& vm, bool editing) {
  Html html;
  html.open("div", {{"class", "note-viewer-toolbar"}})
      .append(button(
          {.classes = "btn btn-soft", .text = vm.tt("copyNote"), .onClick = "copyNoteFromViewer"}));
  if (editing) {
    html.append(button({.classes = "btn btn-primary",
                        .text = vm.tt("save"),
                        .onClick = "saveNoteViewerDraft",
                      .shortcut = kSaveKeys.keys}))
        .append(button({.classes = "btn btn-soft",
                        .text = vm.tt("expandRead"),
                        .onClick = "switchNoteViewerMode",
                        .args = R"({"mode":"read"})"}));
  } else {
    html.append(button({.classes = "btn btn-soft",
                        .text = vm.tt("editFullNote"),
                        .onClick = "switchNoteViewerMode",
                        .args = R"({"mode":"edit"})"}));
  }
  html.append(
          button({.classes = "btn btn-soft", .text = vm.tt("close"), .onClick = "closeNoteViewer"}))
      .close("div");
  return html;
}

// The prefix "viewer-note" keeps these element ids apart from those of the note editor, which uses
// "note" and "note-content"; both dialogs are regions of the same page.
Html editBody(const WorkspaceViewModel& vm) {
  const NoteDraft& draft = vm.noteViewerDraft();
  Html html;
  html.open("div", {{"class", "note-viewer-edit"}})
      .append(titleAndTagFields({.idPrefix = "viewer-note",
                                 .command = kEdit,
                                 .title = draft.title,
                                 .tag = draft.tag,
                                 .titleLabel = vm.tt("title"),
                                 .tagLabel = vm.tt("tag")}))
      .append(textArea("viewer-note-content", vm.tt("content"), {kEdit, "content"}, draft.content,
                       "16"))
      .close("div");
  return html;
}

// An empty value shows the "empty" message, so that the label does not stand alone. The value goes
// through text(), which escapes it.
Html metaRow(const WorkspaceViewModel& vm, MessageKey labelKey, const std::string& value) {
  Html html;
  html.open("p", {{"class", "note-meta-row"}})
      .element("strong", {}, vm.tt(labelKey) + ":")
      .text(" ")
      .text(value.empty() ? vm.tt("empty") : value)
      .close("p");
  return html;
}

// The content needs preformatted to keep a leading line break: "\nA" is written as two breaks and
// A, and the parser drops only the first.
Html readBody(const WorkspaceViewModel& vm) {
  const NoteDraft& draft = vm.noteViewerDraft();
  Html html;
  html.open("article", {{"class", "note-viewer-read"}})
      .append(metaRow(vm, "title", draft.title))
      .append(metaRow(vm, "tag", draft.tag))
      .open("div", {{"class", "note-full-block"}})
      .element("h3", {}, vm.tt("content"))
      .preformatted("pre", {{"class", "note-full-content"}},
                    draft.content.empty() ? vm.tt("empty") : draft.content)
      .close("div")
      .close("article");
  return html;
}

}  // namespace

Html renderNoteViewer(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  if (!vm.noteViewerOpen()) return closedDialog(kRegion);
  // A mode other than edit is drawn as reading.
  const bool editing = vm.noteViewerMode() == NoteViewerMode::edit;
  Html body;
  body.append(toolbar(vm, editing))
      .append(editing ? editBody(vm) : readBody(vm))
      .append(feedbackLine(vm.noteActionStatus()));
  return openDialog({.region = kRegion,
                     .titleId = "note-viewer-title",
                     .title = vm.tt(editing ? MessageKey("noteViewerEditTitle") : MessageKey("noteViewerReadTitle")),
                     .closeLabel = vm.tt("close"),
                     .onClose = "closeNoteViewer",
                     .wide = true},
                    body);
}

}  // namespace tessellon

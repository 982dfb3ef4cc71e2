/*
 * Draws the dialog for adding or editing a note from the view-model's note draft. The fields and
 * buttons only name commands, so nothing is stored here. Whether vm.editingNoteId() holds an id
 * separates an existing note from a new one. The feedback line shows noteActionStatus, which the
 * note viewer shows as well.
 */
#include <nlohmann/json.hpp>

#include "views/dialog_parts.hpp"
#include "views/dialog_views.hpp"
#include "views/shortcut_keys.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

constexpr std::string_view kRegion = "note-editor";
constexpr std::string_view kEdit = "setNoteDraft";

Html actions(const WorkspaceViewModel& vm) {
  Html html;
  html.open("div", {{"class", "modal-inline-actions"}})
      .append(button(
          {.classes = "btn btn-soft", .text = vm.tt("copyNote"), .onClick = "copyNoteDraft"}));
  // A new note has no id to open, so it gets no button for the reading view. For id "n1" the
  // arguments are {"id":"n1","mode":"read"}; building them as JSON escapes quotes inside the id.
  if (const auto& id = vm.editingNoteId()) {
    const std::string args = nlohmann::json{{"id", *id}, {"mode", "read"}}.dump();
    html.append(button({.classes = "btn btn-soft",
                        .text = vm.tt("expandRead"),
                        .onClick = "openNoteViewer",
                        .args = args}));
  }
  // The same aiBusy flag disables this button and goes to the cancel button, so the two change
  // together.
  html.append(button({.classes = "btn btn-soft",
                      .text = vm.tt("aiSummarizeNote"),
                      .onClick = "runAINoteSummary",
                      .disabled = vm.aiBusy()}))
      .append(aiCancelButton(vm.tt("aiCancel"), vm.aiBusy()))
      .close("div");
  return html;
}

}  // namespace

Html renderNoteEditor(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  if (!vm.noteModalOpen()) return closedDialog(kRegion);
  const NoteDraft& draft = vm.noteDraft();
  Html body;
  body.append(titleAndTagFields({.idPrefix = "note",
                                 .command = kEdit,
                                 .title = draft.title,
                                 .tag = draft.tag,
                                 .titleLabel = vm.tt("title"),
                                 .tagLabel = vm.tt("tag"),
                                 .tagPlaceholder = vm.tt("noteTagPlaceholder"),
                                 .titleRequired = true}))
      .append(textArea("note-content", vm.tt("content"), {kEdit, "content"}, draft.content, "8"))
      .append(actions(vm))
      .append(feedbackLine(vm.noteActionStatus()))
      .append(button({.classes = "btn btn-primary full-width",
                      .text = vm.tt("save"),
                      .onClick = "saveNoteDraft",
                      .shortcut = kSaveKeys.keys}));
  // The two title literals differ in length, so a bare ?: would yield a const char*; wrapping each
  // one lets MessageKey be made from the literal itself.
  return openDialog({.region = kRegion,
                     .titleId = "note-modal-title",
                     .title = vm.tt(vm.editingNoteId() ? MessageKey("noteModalEdit") : MessageKey("noteModalAdd")),
                     .closeLabel = vm.tt("close"),
                     .onClose = "closeNoteEditor"},
                    body);
}

}  // namespace tessellon

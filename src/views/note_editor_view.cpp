#include "views/dialog_parts.hpp"
#include "views/dialog_views.hpp"
#include "workspace/workspace_view_model.hpp"

#include <nlohmann/json.hpp>

namespace tessellon {
namespace {

constexpr std::string_view kRegion = "note-editor";
constexpr std::string_view kEdit = "setNoteDraft";

Html actions(const WorkspaceViewModel& vm) {
  Html html;
  html.open("div", {{"class", "modal-inline-actions"}})
      .append(button({.classes = "btn btn-soft", .text = vm.tt("copyNote"), .onClick = "copyNoteDraft"}));
  if (const auto& id = vm.editingNoteId()) {
    const std::string args = nlohmann::json{{"id", *id}, {"mode", "read"}}.dump();
    html.append(button({.classes = "btn btn-soft",
                        .text = vm.tt("expandRead"),
                        .onClick = "openNoteViewer",
                        .args = args}));
  }
  html.append(button({.classes = "btn btn-soft",
                      .text = vm.tt("aiSummarizeNote"),
                      .onClick = "runAINoteSummary",
                      .disabled = vm.aiBusy()}))
      .close("div");
  return html;
}

}  // namespace

Html renderNoteEditor(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  if (!vm.noteModalOpen()) return closedDialog(kRegion);
  const NoteDraft& draft = vm.noteDraft();
  Html body;
  body.append(textField({.id = "note-title",
                         .label = vm.tt("title"),
                         .binding = {kEdit, "title"},
                         .value = draft.title,
                         .maxLength = "120",
                         .required = true}))
      .append(textField({.id = "note-tag",
                         .label = vm.tt("tag"),
                         .binding = {kEdit, "tag"},
                         .value = draft.tag,
                         .maxLength = "80",
                         .placeholder = vm.tt("noteTagPlaceholder")}))
      .append(textArea("note-content", vm.tt("content"), {kEdit, "content"}, draft.content, "8"))
      .append(actions(vm))
      .append(feedbackLine(vm.noteActionStatus()))
      .append(button({.classes = "btn btn-primary full-width",
                      .text = vm.tt("save"),
                      .onClick = "saveNoteDraft"}));
  return openDialog({.region = kRegion,
                     .titleId = "note-modal-title",
                     .title = vm.tt(vm.editingNoteId() ? "noteModalEdit" : "noteModalAdd"),
                     .closeLabel = vm.tt("close"),
                     .onClose = "closeNoteEditor"},
                    body);
}

}  // namespace tessellon

/*
 * Draws the dialog in which a task is added or edited. Its fields show the view model's task
 * draft, and they share one command, setTaskDraft, paired with the name of the draft's field, so
 * that edits go to the draft until saveTaskDraft is run. Whether an id is being edited decides
 * between adding and editing, which changes the title and the help offered. While the modal is not
 * open, the region is drawn closed and the draft is not read.
 */
#include "views/dialog_parts.hpp"
#include "views/dialog_views.hpp"
#include "views/shortcut_keys.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

constexpr std::string_view kRegion = "task-editor";
constexpr std::string_view kEdit = "setTaskDraft";

Html choiceRow(const WorkspaceViewModel& vm) {
  // The second part of each {kEdit, ...} pair says which field of the draft the control edits; a
  // wrong name would pair the control with another field than the one it shows.
  const TaskDraft& draft = vm.taskDraft();
  Html html;
  html.open("div", {{"class", "inline-grid"}})
      .open("div")
      .append(selectField("task-priority", vm.tt("priority"), {kEdit, "priority"},
                          vm.priorityOptions(), draft.priority))
      .close("div")
      .open("div")
      .append(selectField("task-status", vm.tt("status"), {kEdit, "status"}, vm.statusOptions(),
                          draft.status))
      .close("div")
      .open("div")
      .append(dateField("task-date", vm.tt("dueDate"), {kEdit, "dueDate"}, draft.dueDate))
      .close("div")
      .close("div");
  return html;
}

}  // namespace

Html renderTaskEditor(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  if (!vm.taskModalOpen()) return closedDialog(kRegion);
  const TaskDraft& draft = vm.taskDraft();
  // No id being edited means that the draft is for a new task.
  const bool adding = !vm.editingTaskId();
  Html body;
  body.append(titleAndTagFields({.idPrefix = "task",
                                 .command = kEdit,
                                 .title = draft.title,
                                 .tag = draft.tag,
                                 .titleLabel = vm.tt("title"),
                                 .tagLabel = vm.tt("tag"),
                                 .tagPlaceholder = vm.tt("taskTagPlaceholder"),
                                 .titleRequired = true}))
      .append(choiceRow(vm))
      .append(textArea("task-description", vm.tt("description"), {kEdit, "description"},
                       draft.description, "6"));
  // Filling the draft from its description is offered for a new task only. The fill button is
  // disabled while the assistant is busy, and the cancel button is given the same flag.
  if (adding) {
    body.open("div", {{"class", "modal-inline-actions"}})
        .append(button({.classes = "btn btn-soft",
                        .text = vm.tt("aiFillTaskFromDescription"),
                        .onClick = "runAIFillTaskDraftFromDescription",
                        .disabled = vm.aiBusy()}))
        .append(aiCancelButton(vm.tt("aiCancel"), vm.aiBusy()))
        .close("div");
  }
  // The shortcut is declared from kSaveKeys, which the shortcuts overlay also lists, so the two
  // cannot drift apart.
  body.append(button({.classes = "btn btn-primary full-width",
                      .text = vm.tt("save"),
                      .onClick = "saveTaskDraft",
                      .shortcut = kSaveKeys.keys}));
  return openDialog({.region = kRegion,
                     .titleId = "task-modal-title",
                     .title = vm.tt(adding ? MessageKey("taskModalAdd") : MessageKey("taskModalEdit")),
                     .closeLabel = vm.tt("close"),
                     .onClose = "closeTaskEditor"},
                    body);
}

}  // namespace tessellon

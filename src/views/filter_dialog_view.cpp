/*
 * Draws the dialog that edits filters before they take effect. Its controls show the working copy
 * in context.shell.pendingFilters, not the filters the view-model applies, and name kEdit as the
 * command for a change. The current view decides which fields appear, and the two buttons send
 * applyPendingFilters or resetFilters. With the dialog closed, only the closed form of the region
 * is returned.
 */
#include "views/dialog_parts.hpp"
#include "views/dialog_views.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

// Must equal this region's name in the table in regions.cpp, because a region's element carries
// that name in data-region.
constexpr std::string_view kRegion = "filter-dialog";
// The controls edit the dialog's working copy, which the session holds.
constexpr std::string_view kEdit = "setPendingFilter";

// "All" (no condition) first, then the given choices.
std::vector<SelectOption> withAll(const WorkspaceViewModel& vm,
                                  const std::vector<SelectOption>& choices) {
  // The empty value stands for no condition, so a pending field holding "" matches this first
  // option.
  std::vector<SelectOption> options{{"", vm.tt("all")}};
  options.insert(options.end(), choices.begin(), choices.end());
  return options;
}

// A tag has no translation, so it serves as both value and label: "home" becomes {"home", "home"}.
std::vector<SelectOption> tagChoices(const WorkspaceViewModel& vm,
                                     const std::vector<std::string>& tags) {
  std::vector<SelectOption> options{{"", vm.tt("all")}};
  for (const std::string& tag : tags) options.push_back({tag, tag});
  return options;
}

// Each control pairs kEdit with the name of the pending field it shows; a mismatch would show one
// filter and edit another.
Html taskControls(const WorkspaceViewModel& vm, const TaskFilters& pending) {
  Html html;
  html.append(selectField("filter-priority", vm.tt("priority"), {kEdit, "taskPriority"},
                          withAll(vm, vm.priorityOptions()), pending.taskPriority))
      .append(selectField("filter-status", vm.tt("status"), {kEdit, "taskStatus"},
                          withAll(vm, vm.statusOptions()), pending.taskStatus))
      .append(dateField("filter-date-start", vm.tt("dateStart"), {kEdit, "taskStartDate"},
                        pending.taskStartDate))
      .append(dateField("filter-date-end", vm.tt("dateEnd"), {kEdit, "taskEndDate"},
                        pending.taskEndDate))
      .append(selectField("filter-tag-task", vm.tt("tag"), {kEdit, "taskTag"},
                          tagChoices(vm, vm.tagOptions().task), pending.taskTag));
  return html;
}

}  // namespace

Html renderFilterDialog(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  if (!vm.filterModalOpen()) return closedDialog(kRegion);
  const TaskFilters& pending = context.shell.pendingFilters;
  Html body;
  // The else branch serves every view other than tasks, and offers only the note tag.
  if (vm.view() == ViewId::tasks) {
    body.append(taskControls(vm, pending));
  } else {
    body.append(selectField("filter-tag-note", vm.tt("tag"), {kEdit, "noteTag"},
                            tagChoices(vm, vm.tagOptions().note), pending.noteTag));
  }
  body.open("div", {{"class", "modal-actions"}})
      .append(button(
          {.classes = "btn btn-primary", .text = vm.tt("apply"), .onClick = "applyPendingFilters"}))
      .append(
          button({.classes = "btn btn-soft", .text = vm.tt("reset"), .onClick = "resetFilters"}))
      .close("div");
  return openDialog({.region = kRegion,
                     .titleId = "filter-modal-title",
                     .title = vm.tt("filter"),
                     .closeLabel = vm.tt("close"),
                     .onClose = "closeFilterDialog"},
                    body);
}

}  // namespace tessellon

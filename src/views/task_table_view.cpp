/*
 * Draws the task table: its pane, its rows and the set that hands the rows out one by one.
 * renderTaskPane supplies the frame with an empty body, while taskRows pairs the view model's
 * tasks with renderTaskRow, which draws a row, and taskRowMarks, which tells when its search marks
 * changed. Both read the same task list, so the empty state and the rows agree.
 */
#include <array>
#include <string>

#include "records/priority_status.hpp"
#include "views/quick_add_views.hpp"
#include "views/shortcut_keys.hpp"
#include "views/table_parts.hpp"
#include "views/table_views.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

// In the order of the cells in renderTaskRow: a column added or moved here needs the same change
// there. The actions must stay last, because renderTablePane styles the last header as the action
// column.
constexpr std::array<MessageKey, 7> kColumns{
    "status", "title", "tag", "priority", "dueDate", "description", "actions"};

std::uint64_t taskRowMarks(const ViewContext& context, const Task& task) {
  // These must be the texts that renderTaskRow passes to searchMarked. If one were left out, a
  // change of its marks alone would not change the row's fingerprint, and the row would keep its
  // old marks.
  return searchMarksDigest(context.vm, {task.title, task.tag, task.description});
}

}  // namespace

Html renderTaskRow(const ViewContext& context, const Task& task, std::string_view key) {
  const WorkspaceViewModel& vm = context.vm;
  // Any status that does not count as open ticks the box and adds the done class.
  const bool done = !isOpenStatus(task.status);
  std::string rowClass = "task-row priority-";
  // The style class completes the "priority-" prefix: if it is "high", a done row gets "task-row
  // priority-high done-row".
  rowClass += priorityEntry(task.priority).styleClass;
  if (done) rowClass += " done-row";
  const std::string title = shownOrPlaceholder(vm, task.title);
  // The check box has no label of its own: it is named by what ticking it means for this task.
  const std::string checkName = vm.tt("done") + ": " + title;
  const std::string statusLabel(optionLabel(vm.statusOptions(), task.status));
  Html html;
  html.open("tr", {{"class", rowClass},
                   {"data-key", key},
                   {"data-args", rowArgs(task.id)},
                   {"tabindex", "0"}})
      .open("td")
      .open("span", {{"class", "status-wrap"}})
      .empty("input", {{"type", "checkbox"},
                       {"aria-label", checkName},
                       {"data-on-change", "toggleTaskDone"},
                       {"data-shortcut", kTickRowKeys.keys},
                       Attr::boolean("checked", done)})
      .element("span", {{"title", statusLabel}}, statusLabel)
      .close("span")
      .close("td")
      .open("td")
      .append(searchMarked(vm, task.title))
      .close("td")
      .open("td")
      .append(searchMarked(vm, task.tag))
      .close("td")
      .element("td", {}, optionLabel(vm.priorityOptions(), task.priority))
      .element("td", {}, shownOrPlaceholder(vm, task.dueDate))
      .open("td", {{"class", "description-cell"}})
      .open("div", {{"class", "description-main"}})
      .append(searchMarked(vm, task.description))
      .close("div")
      .close("td")
      .open("td", {{"class", "actions-cell"}})
      .open("div", {{"class", "row-actions task-row-actions"}})
      .element("button",
               {{"type", "button"}, {"class", "btn btn-soft"}, {"data-on-click", "openTaskModal"}},
               vm.tt("taskEditShort"))
      .element("button",
               {{"type", "button"},
                {"class", "btn btn-danger"},
                {"data-on-click", "deleteTask"},
                {"data-shortcut", kDeleteRowKeys.keys}},
               vm.tt("taskDeleteShort"))
      .append(nextStepButton(vm, task, key, "tasks"))
      .close("div")
      .close("td")
      .close("tr");
  return html;
}

Html renderTaskPane(const ViewContext& context) {
  // The values follow the order of TablePane's fields. The pane keeps only a view of the columns,
  // which is why kColumns must outlive the call.
  return renderTablePane(
      context,
      {"task-pane", ViewId::tasks, "task-table", "task-rows", kColumns, "noTask",
       renderTaskQuickAdd},
      context.vm.tasks().empty());
}

std::unique_ptr<RowSet> taskRows(const ViewContext& context) {
  // The row set keeps references to the context and to the task list, so it must not be used after
  // either is gone.
  return std::make_unique<RecordRowSet<Task>>(context, context.vm.tasks(), renderTaskRow,
                                              taskRowMarks);
}

}  // namespace tessellon

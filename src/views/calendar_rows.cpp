/*
 * Draws the changing parts of the calendar as row sets: the grid, one row per week, and the
 * selected day's tasks, one row per task. WeekRows builds the markup of its cells in the
 * constructor and keeps it, so its other methods read that copy and do not go back to the view
 * model. The day's tasks go through RecordRowSet, which is given dayTask to draw a row. The rows
 * belong in the elements that the calendar pane draws empty and marks with data-rows.
 */
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/json_text.hpp"
#include "records/priority_status.hpp"
#include "views/calendar_views.hpp"
#include "views/day_text.hpp"
#include "views/table_parts.hpp"
#include "workspace/calendar_model.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

// Also the number of columns, so it has to match the weekday headings the pane draws above these
// rows.
constexpr std::size_t kDaysInWeek = 7;
constexpr std::size_t kChipsShown = 2;

// A task the search does not keep stays in its cell and is marked dimmed. The classes add up: a
// finished task outside the search carries its priority's class, then "done", then "dimmed".
Html chip(const WorkspaceViewModel& vm, const Task& task) {
  std::string classes = "calendar-task ";
  classes += priorityEntry(task.priority).styleClass;
  if (!isOpenStatus(task.status)) classes += " done";
  if (!vm.searchKeeps(task)) classes += " dimmed";
  Html html;
  html.element("button",
               {{"type", "button"},
                {"class", classes},
                {"title", task.title},
                {"data-on-click", "openTaskFromCalendar"},
                {"data-args", rowArgs(task.id)}},
               task.title);
  return html;
}

Html dayCell(const ViewContext& context, const CalendarCell& cell) {
  const WorkspaceViewModel& vm = context.vm;
  // A cell without a day number is padding around the month: it gets no date, command or button.
  // Returning here is also what makes it valid to dereference dayNumber below.
  if (!cell.dayNumber) {
    Html html;
    html.open("td", {{"class", "calendar-cell"}})
        .element("div", {{"class", "calendar-empty-cell"}}, "")
        .close("td");
    return html;
  }
  const bool selected = cell.dateIso == vm.selectedCalendarDate();
  std::string classes = "calendar-cell clickable";
  if (selected) classes += " selected";
  if (cell.isToday) classes += " today";
  // Used as the button's aria-label, which replaces its content as the accessible name: a screen
  // reader gets the written-out day instead of a bare number followed by the badge.
  const std::string dayName = dayWithWeekday(context, cell.dateIso);
  Html html;
  // The command and its date sit on the td, so the whole cell selects the day. Selection is stated
  // three times from the same flag: aria-selected here, then aria-pressed and data-focus-here on
  // the button, the last of which tells the page where to put focus after a key moved the
  // selection.
  html.open("td", {{"class", classes},
                   {"aria-selected", selected ? "true" : "false"},
                   {"aria-current", "date", cell.isToday},
                   {"data-on-click", "selectCalendarDate"},
                   {"data-args", dumpCompact(Json{{"date", cell.dateIso}})}})
      .open("div", {{"class", "calendar-day-row"}})
      // Ignores the pointer, so that a click on it is the cell's; takes focus for the keyboard.
      .open("button", {{"type", "button"},
                       {"class", "calendar-day-btn"},
                       {"aria-label", dayName},
                       {"aria-pressed", selected ? "true" : "false"},
                       Attr::boolean("data-focus-here", selected)})
      .element("span", {{"class", "calendar-day"}}, std::to_string(*cell.dayNumber));
  if (cell.openCount > 0) {
    html.element("span", {{"class", "calendar-open-badge"}}, std::to_string(cell.openCount));
  }
  html.close("button").close("div").open("div", {{"class", "calendar-cell-tasks"}});
  // With five tasks this draws two chips and then "+3"; with two or fewer there is no "+" line.
  // The size check below also guards the subtraction, which is unsigned and would wrap round for a
  // shorter list.
  for (std::size_t i = 0; i < cell.tasks.size() && i < kChipsShown; ++i) {
    html.append(chip(vm, cell.tasks[i]));
  }
  if (cell.tasks.size() > kChipsShown) {
    std::string more = "+";
    more += std::to_string(cell.tasks.size() - kChipsShown);
    html.element("div", {{"class", "calendar-more"}}, more);
  }
  html.close("div").close("td");
  return html;
}

// The grid's weeks, each keyed by its first day in the month. A week is drawn again when its
// cells' markup changed, which is cheap to tell for six rows of seven cells.
class WeekRows final : public RowSet {
 public:
  explicit WeekRows(const ViewContext& context) {
    const std::vector<CalendarCell>& cells = context.vm.calendarCells();
    // Takes whole weeks: 42 cells give six rows, and no cells give none.
    for (std::size_t start = 0; start + kDaysInWeek <= cells.size(); start += kDaysInWeek) {
      Html week;
      std::string id;
      for (std::size_t i = start; i < start + kDaysInWeek; ++i) {
        // Padding at the start of a week has no date to offer, so the first cell with one names
        // the row. In a month that begins in the third column, the first row is keyed by the date
        // in that column.
        if (id.empty()) id = cells[i].dateIso;
        week.append(dayCell(context, cells[i]));
      }
      weeks_.emplace_back(std::move(id), std::move(week));
    }
  }

  std::size_t size() const override { return weeks_.size(); }
  std::string_view id(std::size_t row) const override { return weeks_[row].first; }
  // The markup holds whatever a cell shows, so a change of selection, today, badge, chips or
  // language changes the hash without being tracked separately. std::hash promises equal results
  // only within one run of the program, so these values must not be stored beyond it.
  std::uint64_t fingerprint(std::size_t row) const override {
    return std::hash<std::string_view>{}(weeks_[row].second.str());
  }
  Html render(std::size_t row, std::string_view key) const override {
    Html html;
    html.open("tr", {{"data-key", key}}).append(weeks_[row].second).close("tr");
    return html;
  }

 private:
  std::vector<std::pair<std::string, Html>> weeks_;
};

// The li carries the task's id as arguments for the controls inside it, which is why the edit
// button has none of its own. The toggle adds the state it asks for: a finished task offers to
// reopen with {"done":false}, an open one to finish with {"done":true}.
Html dayTask(const ViewContext& context, const Task& task, std::string_view key) {
  const WorkspaceViewModel& vm = context.vm;
  const bool done = !isOpenStatus(task.status);
  Html html;
  html.open("li", {{"class", done ? "calendar-detail-item is-done" : "calendar-detail-item"},
                   {"data-key", key},
                   {"data-args", rowArgs(task.id)}})
      .open("div", {{"class", "calendar-detail-main"}})
      .element("h4", {}, task.title)
      .element("p", {},
               std::string(optionLabel(vm.priorityOptions(), task.priority)) + " \u00b7 " +
                   std::string(optionLabel(vm.statusOptions(), task.status)))
      .close("div")
      .open("div", {{"class", "calendar-detail-actions"}})
      .element("button",
               {{"type", "button"},
                {"class", "btn btn-soft"},
                {"data-on-click", "toggleTaskDone"},
                {"data-args", done ? R"({"done":false})" : R"({"done":true})"}},
               vm.tt(done ? MessageKey("calendarReopen") : MessageKey("calendarMarkDone")))
      .element("button",
               {{"type", "button"}, {"class", "btn btn-soft"}, {"data-on-click", "openTaskModal"}},
               vm.tt("taskEditShort"))
      .append(nextStepButton(vm, task, key, "day"))
      .close("div")
      .close("li");
  return html;
}

}  // namespace

std::unique_ptr<RowSet> calendarWeeks(const ViewContext& context) {
  return std::make_unique<WeekRows>(context);
}

std::unique_ptr<RowSet> calendarDayTasks(const ViewContext& context) {
  return std::make_unique<RecordRowSet<Task>>(context, context.vm.selectedDateTasks(), dayTask);
}

}  // namespace tessellon

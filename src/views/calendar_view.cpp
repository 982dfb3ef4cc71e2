/*
 * Draws the fixed frame of the calendar pane: month navigation, the month's counts, the table with
 * its weekday headings, and the panel of the selected day. The table body and the day's list are
 * left empty and marked data-rows, because calendarWeeks and calendarDayTasks supply their rows
 * separately. The pieces lean on each other through ids: the table takes its accessible name from
 * the month label in the header, so both have to be drawn together. Buttons and grid keys share
 * commands, so a month changes the same way by mouse and by keyboard.
 */
#include <string>

#include "records/json_text.hpp"
#include "views/calendar_views.hpp"
#include "views/day_text.hpp"
#include "views/quick_add_views.hpp"
#include "workspace/calendar_model.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

// The keys that move around the grid while one of its days has focus; the runtime sends the
// command of the key pressed and then puts focus on the day marked data-focus-here.
const std::string& gridKeys() {
  // Maps a key's name to a pair of command and arguments, so ArrowUp becomes
  // ["moveCalendarSelection",{"days":-7}]: seven days back is the same weekday one row up, from
  // the 10th to the 3rd. The text depends on neither language nor month, so it is built once and
  // the returned reference stays valid.
  static const std::string keys = dumpCompact(Json{
      {"ArrowLeft", {"moveCalendarSelection", {{"days", -1}}}},
      {"ArrowRight", {"moveCalendarSelection", {{"days", 1}}}},
      {"ArrowUp", {"moveCalendarSelection", {{"days", -7}}}},
      {"ArrowDown", {"moveCalendarSelection", {{"days", 7}}}},
      {"PageUp", {"updateCalendar", {{"step", -1}}}},
      {"PageDown", {"updateCalendar", {{"step", 1}}}},
      {"Home", {"goToTodayInCalendar", Json::object()}},
  });
  return keys;
}

// Message placeholders are filled with text, so the counts are converted first.
std::string count(std::size_t value) { return std::to_string(value); }

// Both arrows send updateCalendar and differ only in the sign of the step, as PageUp and PageDown
// do in the grid. The heading's id is what the table's aria-labelledby refers to; change both
// together.
Html header(const WorkspaceViewModel& vm) {
  Html html;
  html.open("div", {{"class", "calendar-header"}})
      .open("div", {{"class", "calendar-nav"}})
      .element("button",
               {{"type", "button"},
                {"class", "btn btn-soft"},
                {"data-on-click", "updateCalendar"},
                {"data-args", R"({"step":-1})"}},
               vm.tt("lastMonth"))
      .element("h2", {{"id", "calendar-month-label"}}, vm.monthLabel())
      .element("button",
               {{"type", "button"},
                {"class", "btn btn-soft"},
                {"data-on-click", "updateCalendar"},
                {"data-args", R"({"step":1})"}},
               vm.tt("nextMonth"))
      .close("div")
      .element("button",
               {{"type", "button"}, {"class", "btn btn-soft"}, {"data-on-click", "goToTodayInCalendar"}},
               vm.tt("goToday"))
      .close("div");
  return html;
}

Html summary(const WorkspaceViewModel& vm) {
  // The three figures come from one MonthStats, so they describe the same month and the same
  // moment.
  const MonthStats& stats = vm.calendarMonthStats();
  Html html;
  html.open("div", {{"class", "calendar-summary-bar"}})
      .element("span", {}, vm.tt("calendarMonthTotal", {{"count", count(stats.total)}}))
      .element("span", {}, vm.tt("calendarMonthOpen", {{"count", count(stats.open)}}))
      .element("span", {}, vm.tt("calendarMonthDone", {{"count", count(stats.done)}}))
      .close("div");
  return html;
}

Html grid(const WorkspaceViewModel& vm) {
  Html html;
  // The key map sits on the table, around the day buttons, so that it serves whichever day has
  // focus.
  html.open("div", {{"class", "calendar-grid-panel"}})
      .open("table", {{"id", "calendar-table"},
                       {"class", "calendar-table"},
                       {"role", "grid"},
                       {"aria-labelledby", "calendar-month-label"},
                       {"data-keys", gridKeys()}})
      .open("thead")
      .open("tr");
  // The headings have to start on the same weekday as the cells of calendarCells(), since the
  // columns are matched by position alone.
  for (const std::string& weekday : vm.weekdays()) html.element("th", {{"scope", "col"}}, weekday);
  // The body stays empty here; its id and data-rows mark it as the place for the week rows.
  html.close("tr")
      .close("thead")
      .element("tbody", {{"id", "calendar-weeks"}, Attr::boolean("data-rows", true)}, "")
      .close("table")
      .close("div");
  return html;
}

Html dayPanel(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  // Reads the same list that calendarDayTasks turns into rows, so the empty message and the hidden
  // list cannot disagree with the items.
  const bool empty = vm.selectedDateTasks().empty();
  Html html;
  // The heading shows the date in the words of the UI locale, while the button's arguments carry
  // the plain date text, which does not depend on the language.
  html.open("aside", {{"class", "calendar-detail"}})
      .open("div", {{"class", "calendar-detail-header"}})
      .element("h3", {},
               vm.tt("calendarSelectedDate",
                     {{"date", dayWithWeekday(context, vm.selectedCalendarDate())}}))
      .element("button",
               {{"type", "button"},
                {"class", "btn btn-primary"},
                {"data-on-click", "openTaskModalForDate"},
                {"data-args", dumpCompact(Json{{"date", vm.selectedCalendarDate()}})}},
               vm.tt("calendarQuickAdd"))
      .close("div")
      .append(renderDayQuickAdd(context));
  // A day without tasks gets this message and a hidden list; a day with one task gets the list
  // alone.
  if (empty) html.element("div", {{"class", "empty-state"}}, vm.tt("calendarNoTaskForDay"));
  // The list is always drawn, since its items travel on their own; without items it is hidden.
  html.element("ul",
               {{"id", "calendar-day-tasks"},
                {"class", "calendar-detail-list"},
                Attr::boolean("data-rows", true),
                Attr::boolean("hidden", empty)},
               "")
      .close("aside");
  return html;
}

}  // namespace

Html renderCalendarPane(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  Html html;
  // The section is drawn with its region whichever view is current, and only the "active" class
  // tells them apart.
  html.open("section",
            {{"class", vm.view() == ViewId::calendar ? "view active" : "view"},
             {"data-region", "calendar"}})
      .append(header(vm))
      .append(summary(vm))
      .element("p", {{"class", "calendar-hint"}}, vm.tt("calendarHint"))
      .open("div", {{"class", "calendar-layout"}})
      .append(grid(vm))
      .append(dayPanel(context))
      .close("div")
      .close("section");
  return html;
}

}  // namespace tessellon

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/records.hpp"
#include "workspace/collation.hpp"
#include "workspace/task_query.hpp"

namespace tessellon {

// The displayed month: `month` 0 (January) to 11 (December), `year` the full year.
struct CalendarCursor {
  int month = 0;
  int year = 1970;

  bool operator==(const CalendarCursor&) const = default;
};

// A day of the displayed month, or a blank cell before the first or after the last day.
struct CalendarCell {
  std::optional<int> dayNumber;
  std::string dateIso;  // empty for a blank cell
  TaskRefs tasks;       // in day order
  bool isToday = false;
  std::size_t openCount = 0;
};

struct MonthStats {
  std::size_t total = 0;
  std::size_t open = 0;
  std::size_t done = 0;

  bool operator==(const MonthStats&) const = default;
};

// The month of the instant in the user's time zone.
CalendarCursor localMonthOf(std::int64_t instantMs);
// The month an IsoDate lies in; nothing for a text of another form.
std::optional<CalendarCursor> monthOfDate(std::string_view date);
// The previous (-1) or next (+1) month.
CalendarCursor stepMonth(CalendarCursor cursor, int step);

// "YYYY-MM-", what every date of the month begins with.
std::string monthPrefix(CalendarCursor cursor);
// The IsoDate `days` days after `date` (before it when negative); nothing for a text of another
// form.
std::optional<std::string> shiftDate(std::string_view date, int days);
// The selection follows the cursor: a date outside the month becomes the month's first day.
std::string keepInMonth(CalendarCursor cursor, std::string selected);

// Sunday first, blank cells before the first and after the last day, whole weeks only.
std::vector<CalendarCell> buildCalendarCells(CalendarCursor cursor, const std::vector<Task>& tasks,
                                             std::string_view today, const Collation& collation);
// The tasks due on `date`, in day order.
TaskRefs tasksDueOn(const std::vector<Task>& tasks, std::string_view date,
                    const Collation& collation);
MonthStats countMonth(CalendarCursor cursor, const std::vector<Task>& tasks);

}  // namespace tessellon

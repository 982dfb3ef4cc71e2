/*
 * Turns a displayed month and a list of tasks into calendar cells, day lists and counts, and does
 * the date arithmetic for moving between months and days. Due dates are compared as text: the
 * month's prefix picks out its tasks, and chrono types serve only for weekdays, month lengths and
 * day shifts. Cells and day lists share one task order and one test for open tasks. The functions
 * keep no state, so the caller holds the cursor and the selected date.
 */
#include "workspace/calendar_model.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "records/priority_status.hpp"

namespace tessellon {
namespace {

using namespace std::chrono;

constexpr int kDaysInWeek = 7;

year_month monthOf(CalendarCursor cursor) {
  // The cursor counts months from 0 and chrono from 1, so month 2 becomes March.
  return year{cursor.year} / month{static_cast<unsigned>(cursor.month + 1)};
}

void putInDayOrder(TaskRefs& tasks, const Collation& collation) {
  // Stable, so tasks that compare equal stay in the order of the task list.
  std::stable_sort(tasks.begin(), tasks.end(), [&](const Task& a, const Task& b) {
    return comesEarlierInDay(a, b, collation);
  });
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Day of the month of a date beginning with `prefix`, or 0 when it lies elsewhere.
int dayInMonth(std::string_view date, std::string_view prefix) {
  // With the prefix "2024-03-", "2024-03-09" gives 9 and "2024-03-9" gives 0. Two digits can still
  // make up to 99, so the caller must check the upper bound.
  if (date.size() != prefix.size() + 2 || !date.starts_with(prefix)) return 0;
  const char tens = date[prefix.size()];
  const char units = date[prefix.size() + 1];
  if (!isDigit(tens) || !isDigit(units)) return 0;
  return (tens - '0') * 10 + (units - '0');
}

std::size_t countOpen(const TaskRefs& tasks) {
  return static_cast<std::size_t>(std::count_if(
      tasks.begin(), tasks.end(), [](const Task& task) { return isOpenStatus(task.status); }));
}

}  // namespace

CalendarCursor localMonthOf(std::int64_t instantMs) {
  const std::time_t seconds = static_cast<std::time_t>(instantMs / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_mon already runs from 0 to 11 as the cursor does, while tm_year counts from 1900.
  return {local.tm_mon, local.tm_year + 1900};
}

std::optional<CalendarCursor> monthOfDate(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  // The day's digits are checked but not its range: "2024-02-31" still gives month 1 of 2024.
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!isDigit(date[i])) return std::nullopt;
  }
  const int monthNumber = (date[5] - '0') * 10 + (date[6] - '0');
  if (monthNumber < 1 || monthNumber > 12) return std::nullopt;
  const int yearNumber =
      (date[0] - '0') * 1000 + (date[1] - '0') * 100 + (date[2] - '0') * 10 + (date[3] - '0');
  return CalendarCursor{monthNumber - 1, yearNumber};
}

CalendarCursor stepMonth(CalendarCursor cursor, int step) {
  // Right only for steps of -1, 0 and 1, because a wrap always lands on December or January: month
  // 11 of 2024 plus 1 is month 0 of 2025.
  cursor.month += step;
  if (cursor.month < 0) {
    cursor.month = 11;
    --cursor.year;
  } else if (cursor.month > 11) {
    cursor.month = 0;
    ++cursor.year;
  }
  return cursor;
}

std::string monthPrefix(CalendarCursor cursor) {
  char text[32];
  std::snprintf(text, sizeof text, "%d-%02d-", cursor.year, cursor.month + 1);
  return text;
}

std::optional<std::string> shiftDate(std::string_view date, int days) {
  const auto cursor = monthOfDate(date);
  if (!cursor || !isDigit(date[8]) || !isDigit(date[9])) return std::nullopt;
  const year_month_day day =
      monthOf(*cursor) / std::chrono::day{static_cast<unsigned>((date[8] - '0') * 10 + (date[9] - '0'))};
  // Refuses days the month lacks, such as "2023-02-30", before they reach the conversion to
  // sys_days.
  if (!day.ok()) return std::nullopt;
  // Counting in whole days carries over month ends and leap days: "2024-02-28" plus 2 is
  // "2024-03-01".
  const year_month_day shifted{sys_days{day} + std::chrono::days{days}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(shifted.year()),
                static_cast<unsigned>(shifted.month()), static_cast<unsigned>(shifted.day()));
  return std::string(text);
}

std::string keepInMonth(CalendarCursor cursor, std::string selected) {
  std::string prefix = monthPrefix(cursor);
  if (selected.starts_with(prefix)) return selected;
  return prefix + "01";
}

std::vector<CalendarCell> buildCalendarCells(CalendarCursor cursor, const std::vector<Task>& tasks,
                                             std::string_view today, const Collation& collation) {
  const year_month shown = monthOf(cursor);
  // The weekday of the 1st, with Sunday as 0, is also the number of blank cells before it.
  const int lead = static_cast<int>(weekday{sys_days{shown / 1}}.c_encoding());
  const int length = static_cast<int>(static_cast<unsigned>((shown / last).day()));
  const std::string prefix = monthPrefix(cursor);

  // Grouped once, so that each cell finds its tasks without scanning the list.
  std::array<TaskRefs, 32> byDay;
  for (const Task& task : tasks) {
    const int day = dayInMonth(task.dueDate, prefix);
    // The bound keeps the index inside the 32 slots and drops days the month lacks; slot 0 stays
    // unused so that a day is its own index.
    if (day >= 1 && day <= length) byDay[day].emplace_back(task);
  }

  // Rounds up to whole weeks. March 2024 starts on a Friday, so lead 5 and length 31 give (5 + 31
  // + 6) / 7 * 7 = 42 cells; position 5 is day 1 and positions 36 to 41 stay blank.
  const int count = (lead + length + kDaysInWeek - 1) / kDaysInWeek * kDaysInWeek;
  std::vector<CalendarCell> cells(static_cast<std::size_t>(count));
  for (int position = 0; position < count; ++position) {
    const int day = position - lead + 1;
    if (day < 1 || day > length) continue;
    CalendarCell& cell = cells[position];
    cell.dayNumber = day;
    cell.dateIso = prefix + (day < 10 ? "0" : "") + std::to_string(day);
    // Each day is visited once, so its list can be moved out.
    cell.tasks = std::move(byDay[day]);
    putInDayOrder(cell.tasks, collation);
    cell.isToday = cell.dateIso == today;
    cell.openCount = countOpen(cell.tasks);
  }
  return cells;
}

TaskRefs tasksDueOn(const std::vector<Task>& tasks, std::string_view date,
                    const Collation& collation) {
  TaskRefs due;
  // Without this, an empty date would match every task whose due date is empty.
  if (date.empty()) return due;
  for (const Task& task : tasks) {
    if (task.dueDate == date) due.emplace_back(task);
  }
  putInDayOrder(due, collation);
  return due;
}

MonthStats countMonth(CalendarCursor cursor, const std::vector<Task>& tasks) {
  const std::string prefix = monthPrefix(cursor);
  MonthStats stats;
  for (const Task& task : tasks) {
    if (!task.dueDate.starts_with(prefix)) continue;
    ++stats.total;
    // One of the two goes up with each counted task, so open and done add up to total.
    ++(isOpenStatus(task.status) ? stats.open : stats.done);
  }
  return stats;
}

}  // namespace tessellon

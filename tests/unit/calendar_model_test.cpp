#include "workspace/calendar_model.hpp"

#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include <memory>

#include "platform/icu_locale_services.hpp"

namespace tessellon {
namespace {

class CalendarModelTest : public ::testing::Test {
 protected:
  std::vector<CalendarCell> cells(CalendarCursor cursor, const std::vector<Task>& tasks = {},
                                  std::string_view today = "", std::string_view locale = "en-US") {
    return buildCalendarCells(cursor, tasks, today, Collation{locale_, locale});
  }
  IcuLocaleServices locale_;
};

TEST_F(CalendarModelTest, GridsHoldWholeWeeksFromSundayWithBlankCellsAround) {
  struct Case {
    CalendarCursor cursor;
    std::size_t count;
    int lead;  // blank cells before the first day
  };
  const std::vector<Case> cases{
      {{1, 2026}, 28, 0},   // February 2026: 28 days from a Sunday
      {{1, 2015}, 28, 0},   // so was February 2015
      {{1, 2024}, 35, 4},   // leap February from a Thursday
      {{2, 2025}, 42, 6},   // 31 days from a Saturday
      {{7, 2025}, 42, 5},   // 31 days from a Friday
      {{10, 2025}, 42, 6},  // 30 days from a Saturday
      {{8, 2025}, 35, 1},   // 30 days from a Monday
  };
  for (const Case& c : cases) {
    const auto grid = cells(c.cursor);
    ASSERT_EQ(grid.size(), c.count) << c.cursor.year << "-" << c.cursor.month;
    EXPECT_EQ(grid[c.lead].dayNumber, 1);
    if (c.lead > 0) {
      EXPECT_EQ(grid[c.lead - 1].dayNumber, std::nullopt);
    }
    int days = 0;
    for (const CalendarCell& cell : grid) {
      if (!cell.dayNumber) {
        EXPECT_TRUE(cell.dateIso.empty());
        continue;
      }
      ++days;
      EXPECT_EQ(cell.dateIso, monthPrefix(c.cursor) + (*cell.dayNumber < 10 ? "0" : "") +
                                  std::to_string(*cell.dayNumber));
    }
    EXPECT_EQ(grid[c.lead + days - 1].dayNumber, days);
  }
}

TEST_F(CalendarModelTest, CellsHoldTheirDaysTasksInDayOrderWithOpenCounts) {
  const std::vector<Task> tasks{
      {.title = "done high", .priority = "High", .status = "Done", .dueDate = "2025-03-07"},
      {.title = "open low", .priority = "Low", .dueDate = "2025-03-07"},
      {.title = "李", .dueDate = "2025-03-07"},
      {.title = "张", .status = "In Progress", .dueDate = "2025-03-07"},
      {.title = "all done", .status = "Done", .dueDate = "2025-03-08"},
      {.title = "other month", .dueDate = "2025-04-07"},
      {.title = "undated"},
  };
  const auto titles = [](const TaskRefs& refs) {
    std::vector<std::string> out;
    for (const Task& task : refs) out.push_back(task.title);
    return out;
  };
  for (const auto& [locale, order] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"en-US", {"张", "李", "open low", "done high"}},
           {"zh-CN", {"李", "张", "open low", "done high"}}}) {
    const auto grid = cells({2, 2025}, tasks, "2025-03-08", locale);
    const CalendarCell& seventh = grid[6 + 6];
    EXPECT_EQ(seventh.dateIso, "2025-03-07");
    EXPECT_EQ(titles(seventh.tasks), order) << locale;
    EXPECT_EQ(seventh.openCount, 3u);
    EXPECT_FALSE(seventh.isToday);
    EXPECT_EQ(titles(tasksDueOn(tasks, "2025-03-07", Collation{locale_, locale})), order);
  }
  const auto grid = cells({2, 2025}, tasks, "2025-03-08");
  EXPECT_EQ(grid[6 + 7].openCount, 0u);
  EXPECT_TRUE(grid[6 + 7].isToday);
  std::size_t placed = 0;
  for (const CalendarCell& cell : grid) placed += cell.tasks.size();
  EXPECT_EQ(placed, 5u);
  EXPECT_EQ(countMonth({2, 2025}, tasks), (MonthStats{.total = 5, .open = 3, .done = 2}));
  EXPECT_EQ(countMonth({3, 2025}, tasks), (MonthStats{.total = 1, .open = 1, .done = 0}));
}

TEST_F(CalendarModelTest, NoCellIsTodayOutsideTodaysMonth) {
  for (const CalendarCell& cell : cells({2, 2025}, {}, "2025-04-01")) EXPECT_FALSE(cell.isToday);
}

TEST_F(CalendarModelTest, StepsWrapAcrossYearsAndTheSelectionFollowsTheMonth) {
  struct Case {
    CalendarCursor from;
    int step;
    CalendarCursor to;
  };
  const std::vector<Case> cases{
      {{11, 2025}, 1, {0, 2026}},
      {{0, 2025}, -1, {11, 2024}},
      {{5, 2025}, 1, {6, 2025}},
      {{5, 2025}, -1, {4, 2025}},
  };
  for (const Case& c : cases) EXPECT_EQ(stepMonth(c.from, c.step), c.to);

  EXPECT_EQ(monthPrefix({0, 2026}), "2026-01-");
  EXPECT_EQ(keepInMonth({0, 2026}, "2026-01-31"), "2026-01-31");
  EXPECT_EQ(keepInMonth({0, 2026}, "2025-12-31"), "2026-01-01");
  EXPECT_EQ(keepInMonth({0, 2026}, ""), "2026-01-01");
  EXPECT_EQ(monthOfDate("2024-12-31"), (CalendarCursor{11, 2024}));
  EXPECT_EQ(monthOfDate("2024-13-01"), std::nullopt);
  EXPECT_EQ(monthOfDate("tomorrow"), std::nullopt);
}

TEST_F(CalendarModelTest, CalendarDatesAreFormattedWithoutATimeZone) {
  // West of UTC, the instant of a UTC midnight falls on the day before.
  std::unique_ptr<icu::TimeZone> previous(icu::TimeZone::createDefault());
  icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("America/Los_Angeles"));
  IcuLocaleServices locale;
  EXPECT_EQ(locale.formatMonthYear("en-US", 2025, 3), "March 2025");
  EXPECT_EQ(locale.formatMonthYear("zh-CN", 2025, 3), "2025年3月");
  EXPECT_EQ(locale.formatDayWithWeekday("en-US", 2025, 3, 7), "Fri, 03/07/2025");
  EXPECT_EQ(locale.formatDayWithWeekday("zh-CN", 2025, 3, 7), "2025/03/07周五");
  icu::TimeZone::setDefault(*previous);
}

}  // namespace
}  // namespace tessellon

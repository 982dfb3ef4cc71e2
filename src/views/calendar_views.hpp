#pragma once

#include <memory>

#include "views/regions.hpp"

namespace tessellon {

// The calendar pane: month navigation, the month's counts, the grid and the selected day.
Html renderCalendarPane(const ViewContext& context);

// The grid's weeks and the selected day's tasks, row by row.
std::unique_ptr<RowSet> calendarWeeks(const ViewContext& context);
std::unique_ptr<RowSet> calendarDayTasks(const ViewContext& context);

}  // namespace tessellon

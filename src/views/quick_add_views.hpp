#pragma once

#include "views/regions.hpp"

namespace tessellon {

// The quick-add field above the task table and the one in the calendar's day panel, each a region
// of its own, so that typing redraws neither the table nor the calendar.
Html renderTaskQuickAdd(const ViewContext& context);
Html renderDayQuickAdd(const ViewContext& context);

}  // namespace tessellon

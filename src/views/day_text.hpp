#pragma once

#include <string>
#include <string_view>

#include "views/regions.hpp"

namespace tessellon {

// An IsoDate as the UI locale writes a day with its weekday, read straight from its text: no
// time zone takes part. Any other text is shown as it is.
std::string dayWithWeekday(const ViewContext& context, std::string_view date);

}  // namespace tessellon

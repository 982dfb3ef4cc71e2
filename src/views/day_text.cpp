/*
 * Writes a date as the UI locale words a day with its weekday, or returns the text unchanged when
 * monthOfDate finds no month in it.
 */
#include "views/day_text.hpp"

#include "localisation/language_values.hpp"
#include "platform/locale_services.hpp"
#include "workspace/calendar_model.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {

std::string dayWithWeekday(const ViewContext& context, std::string_view date) {
  const auto month = monthOfDate(date);
  if (!month) return std::string(date);
  // Positions 8 and 9 hold the day: "2024-03-05" gives 0 * 10 + 5 = 5. The text must therefore be
  // ten characters long by now. The month counts from zero, so March arrives as 2 and is passed on
  // as 3.
  const int day = (date[8] - '0') * 10 + (date[9] - '0');
  return context.locale.formatDayWithWeekday(uiLocale(context.vm.language()), month->year,
                                             month->month + 1, day);
}

}  // namespace tessellon

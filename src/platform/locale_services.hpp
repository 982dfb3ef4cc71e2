#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessellon {

// Collation and formatting for the two UI locales, "zh-CN" and "en-US".
class LocaleServices {
 public:
  virtual ~LocaleServices() = default;
  // Negative, zero or positive, as a sorts before, with or after b.
  virtual int compare(std::string_view locale, std::string_view a, std::string_view b) const = 0;
  // The instant in the local time zone, the locale's default time form with seconds.
  virtual std::string formatTime(std::string_view locale, std::int64_t instantMs) const = 0;
  // The local date of the instant in the locale's default numeric date form.
  virtual std::string formatNumericDate(std::string_view locale, std::int64_t instantMs) const = 0;
  // A calendar date, named without any time zone; `month` is 1 to 12. The numeric year with the
  // long month name ("March 2025", "2025年3月").
  virtual std::string formatMonthYear(std::string_view locale, int year, int month) const = 0;
  // The numeric date with two-digit month and day and the short weekday name ("Fri, 03/07/2025",
  // "2025/03/07周五").
  virtual std::string formatDayWithWeekday(std::string_view locale, int year, int month,
                                           int day) const = 0;
};

}  // namespace tessellon

/*
 * Converts between ISO 8601 text and milliseconds since the Unix epoch, in UTC except for a time
 * written without a zone. parseInstant walks the text once with a Reader, filling a Civil and
 * giving up at the first part that does not fit; normaliseDate and parseInstantMs both rest on it.
 * In the other direction utcParts splits an instant into day and time of day for isoTimestamp,
 * whose first ten characters normaliseDate returns.
 */
#include "records/iso_date.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

namespace tessellon {
namespace {

using std::chrono::days;
using std::chrono::milliseconds;
using std::chrono::sys_days;

constexpr std::int64_t kMsPerMinute = 60'000;
constexpr std::int64_t kMsPerDay = 86'400'000;

// Reads fixed-width decimal fields left to right.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ == text_.size(); }
  bool take(char c) {
    if (atEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  // Takes exactly `count` digits or fails without moving on, so a one-digit month is refused.
  std::optional<int> digits(std::size_t count) {
    if (text_.size() - pos_ < count) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const char c = text_[pos_ + i];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    pos_ += count;
    return value;
  }
  // One or more digits, of which only the first three count (milliseconds).
  std::optional<int> fraction() {
    int value = 0;
    std::size_t count = 0;
    while (!atEnd() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      if (count < 3) value = value * 10 + (text_[pos_] - '0');
      ++count;
      ++pos_;
    }
    if (count == 0) return std::nullopt;
    // Scales a short fraction up to milliseconds: ".5" reads as 5, then 50, then 500, while
    // ".1239" has already stopped at 123.
    for (; count < 3; ++count) value *= 10;
    return value;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Month and day start at 1 so that "2024" or "2024-05" names the first day of its period.
struct Civil {
  int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0, ms = 0;
};

std::optional<std::int64_t> daysFromCivil(int year, int month, int day) {
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // Knows month lengths and leap years, so 2023-02-29 ends here instead of rolling over into
  // March.
  if (!date.ok()) return std::nullopt;
  return sys_days{date}.time_since_epoch().count();
}

std::int64_t msSinceMidnight(const Civil& c) {
  return ((c.hour * 60LL + c.minute) * 60 + c.second) * 1000 + c.ms;
}

// The local time as UTC milliseconds, through the C library's view of the user's time zone.
std::optional<std::int64_t> localToEpochMs(const Civil& c) {
  std::tm local{};
  local.tm_year = c.year - 1900;
  local.tm_mon = c.month - 1;
  local.tm_mday = c.day;
  local.tm_hour = c.hour;
  local.tm_min = c.minute;
  local.tm_sec = c.second;
  // Leaves it to the C library to decide whether daylight saving time applies at that moment.
  local.tm_isdst = -1;
  local.tm_wday = -1;  // mktime sets it only on success; -1 is also a valid result
  const std::time_t seconds = std::mktime(&local);
  if (local.tm_wday < 0) return std::nullopt;
  return static_cast<std::int64_t>(seconds) * 1000 + c.ms;
}

std::optional<std::int64_t> parseInstant(std::string_view text) {
  Reader in(text);
  Civil c;
  const auto year = in.digits(4);
  if (!year) return std::nullopt;
  c.year = *year;
  if (in.take('-')) {
    const auto month = in.digits(2);
    if (!month) return std::nullopt;
    c.month = *month;
    if (in.take('-')) {
      const auto day = in.digits(2);
      if (!day) return std::nullopt;
      c.day = *day;
    }
  }
  // The date is checked before any time is read, because mktime would quietly turn 30 February
  // into a day in March.
  const auto dayNumber = daysFromCivil(c.year, c.month, c.day);
  if (!dayNumber) return std::nullopt;
  // A date alone is midnight UTC, whereas a time without a zone is local, so "2024-05-01" and
  // "2024-05-01T00:00" can be different instants.
  if (in.atEnd()) return *dayNumber * kMsPerDay;

  if (!in.take('T')) return std::nullopt;
  const auto hour = in.digits(2);
  if (!hour || !in.take(':')) return std::nullopt;
  const auto minute = in.digits(2);
  if (!minute) return std::nullopt;
  c.hour = *hour;
  c.minute = *minute;
  if (in.take(':')) {
    const auto second = in.digits(2);
    if (!second) return std::nullopt;
    c.second = *second;
    if (in.take('.')) {
      const auto ms = in.fraction();
      if (!ms) return std::nullopt;
      c.ms = *ms;
    }
  }
  // 24:00 is the end of the day, as ECMAScript dates allow.
  const bool endOfDay = c.hour == 24 && c.minute == 0 && c.second == 0 && c.ms == 0;
  // With hour 24 only 24:00:00.000 passes, and it lands on midnight of the next day; a leap second
  // written as :60 is refused.
  if ((c.hour > 23 && !endOfDay) || c.minute > 59 || c.second > 59) return std::nullopt;

  if (in.atEnd()) return localToEpochMs(c);
  std::int64_t offsetMinutes = 0;
  if (!in.take('Z')) {
    const bool ahead = in.take('+');
    if (!ahead && !in.take('-')) return std::nullopt;
    const auto offsetHour = in.digits(2);
    if (!offsetHour || !in.take(':')) return std::nullopt;
    const auto offsetMinute = in.digits(2);
    if (!offsetMinute || *offsetHour > 23 || *offsetMinute > 59) return std::nullopt;
    offsetMinutes = (*offsetHour * 60 + *offsetMinute) * (ahead ? 1 : -1);
  }
  if (!in.atEnd()) return std::nullopt;
  // A zone ahead of UTC reaches a clock time earlier, so its offset is subtracted:
  // 2024-05-01T01:00+02:00 is 60 - 120 minutes, or 23:00 UTC on 30 April.
  return *dayNumber * kMsPerDay + msSinceMidnight(c) - offsetMinutes * kMsPerMinute;
}

struct UtcParts {
  std::chrono::year_month_day date;
  std::int64_t msOfDay;
};

UtcParts utcParts(std::int64_t epochMs) {
  // Rounds towards the past, which keeps the time of day from going negative before 1970: -1 ms is
  // 1969-12-31 with 86,399,999 ms elapsed.
  const sys_days day =
      std::chrono::floor<days>(std::chrono::sys_time<milliseconds>{milliseconds{epochMs}});
  return {std::chrono::year_month_day{day}, epochMs - day.time_since_epoch().count() * kMsPerDay};
}

}  // namespace

std::string isoTimestamp(std::int64_t epochMs) {
  const UtcParts parts = utcParts(epochMs);
  const std::int64_t ms = parts.msOfDay;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ",
                static_cast<int>(parts.date.year()), static_cast<unsigned>(parts.date.month()),
                static_cast<unsigned>(parts.date.day()), static_cast<int>(ms / 3'600'000),
                static_cast<int>(ms / 60'000 % 60), static_cast<int>(ms / 1000 % 60),
                static_cast<int>(ms % 1000));
  return text;
}

std::string normaliseDate(std::string_view text) {
  const auto instant = parseInstant(text);
  if (!instant) return {};
  const UtcParts parts = utcParts(*instant);
  const int year = static_cast<int>(parts.date.year());
  // An offset can carry the instant out of the four-digit years: 9999-12-31T23:30-01:00 falls in
  // year 10000, whose date would not fit the ten characters kept below.
  if (year < 0 || year > 9999) return {};
  return isoTimestamp(*instant).substr(0, 10);
}

std::optional<std::int64_t> parseInstantMs(std::string_view text) { return parseInstant(text); }

}  // namespace tessellon

/*
 * Checks how timestamps are written in UTC and how date texts of several ISO forms become a plain
 * UTC date, with an empty result for refused input. Results for times without a zone depend on the
 * process's time zone, so the date tests hold a guard object that sets it and puts the old one
 * back at the end of its scope.
 */
#include "records/iso_date.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace tessellon {
namespace {

// Sets the process's time zone for one test and restores it afterwards.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // No value means TZ was not set, so the destructor removes the variable instead of writing one
  // back.
  std::optional<std::string> previous_;
};

TEST(IsoTimestamp, WritesUtcWithMilliseconds) {
  EXPECT_EQ(isoTimestamp(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(isoTimestamp(1'709'681'400'123), "2024-03-05T23:30:00.123Z");
  // Times before 1970 round down to the earlier second: -1 ms is second -1 plus 999 ms.
  EXPECT_EQ(isoTimestamp(-1), "1969-12-31T23:59:59.999Z");
}

TEST(NormaliseDate, ReadsTheIsoFormsAsUtcDates) {
  const TimeZone zone("UTC0");
  // An offset is subtracted to reach UTC: 03:00 at +08:00 is 19:00 the day before. 24:00 counts as
  // the next day's midnight, but one second more is refused.
  const struct {
    const char* text;
    const char* date;
  } cases[] = {
      {"", ""},
      {"2024-03-05", "2024-03-05"},
      {"2024-03", "2024-03-01"},
      {"2024", "2024-01-01"},
      {"2024-03-05T23:30:00.000Z", "2024-03-05"},
      {"2024-03-05T03:00:00+08:00", "2024-03-04"},
      {"2024-03-05T22:00-05:00", "2024-03-06"},
      {"2024-03-05T10:00Z", "2024-03-05"},
      {"2024-03-05T10:00:00.5Z", "2024-03-05"},
      {"2024-03-05T10:00:00.123456Z", "2024-03-05"},
      {"2024-03-05T24:00Z", "2024-03-06"},
      {"2024-02-29", "2024-02-29"},
      {"0000-01-01T00:00+01:00", ""},  // the year before year 0 has no four-digit form
      // Refused: impossible dates and times, other forms, relative words.
      {"2024-02-30", ""},
      {"2023-02-29", ""},
      {"2024-13-01", ""},
      {"2024-00-10", ""},
      {"2024-03-05T24:00:01Z", ""},
      {"2024-03-05T10:60Z", ""},
      {"2024-03-05T10Z", ""},
      {"2024-03-05T10:00+0800", ""},
      {"2024-3-5", ""},
      {" 2024-03-05", ""},
      {"2024-03-05 ", ""},
      {"next Friday", ""},
      {"tomorrow", ""},
      {"05/03/2024", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(normaliseDate(c.text), c.date) << c.text;
}

TEST(NormaliseDate, ReadsATimeWithoutZoneInTheUsersTimeZone) {
  {
    // POSIX zone texts count hours west of Greenwich, so the minus sign means east.
    const TimeZone zone("CST-8");  // UTC+8
    EXPECT_EQ(normaliseDate("2024-03-05T03:00"), "2024-03-04");
    EXPECT_EQ(normaliseDate("2024-03-05T09:00:00"), "2024-03-05");
    EXPECT_EQ(normaliseDate("2024-03-05"), "2024-03-05");  // a date alone is UTC
  }
  {
    const TimeZone zone("EST5");  // UTC-5
    // 22:00 here is 03:00 UTC on the next day.
    EXPECT_EQ(normaliseDate("2024-03-05T22:00:00.000"), "2024-03-06");
    EXPECT_EQ(normaliseDate("2024-03-05T22:00Z"), "2024-03-05");
  }
}

}  // namespace
}  // namespace tessellon

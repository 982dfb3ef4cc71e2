/*
 * Compares text and formats times and dates by a locale's rules, using ICU. Each public call
 * fetches its locale's collator and formatters through forLocale, which builds them on first use.
 * Instants are shown in the default time zone, while calendar dates are first turned into a UTC
 * midnight. An ICU object that could not be made stays null: comparison then falls back to byte
 * order and formatting to an empty string.
 */
#include "platform/icu_locale_services.hpp"

#include <chrono>

#include <unicode/coll.h>
#include <unicode/timezone.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace tessellon {
namespace {

// The skeleton names only the fields wanted; the generator picks their order and separators, so
// yMd gives 3/7/2025 in en-US and 2025/3/7 in zh-CN. Null if any ICU step fails.
std::unique_ptr<icu::DateFormat> formatterFor(const icu::Locale& locale, const char* skeleton) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status)) return nullptr;
  const icu::UnicodeString pattern = generator->getBestPattern(skeleton, status);
  if (U_FAILURE(status)) return nullptr;
  auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
  if (U_FAILURE(status)) return nullptr;
  return formatter;
}

// Calendar dates are formatted as their UTC midnight in UTC, so that no time zone moves the day.
std::unique_ptr<icu::DateFormat> calendarDateFormatterFor(const icu::Locale& locale,
                                                          const char* skeleton) {
  std::unique_ptr<icu::DateFormat> formatter = formatterFor(locale, skeleton);
  // The formatter takes ownership of the zone. In a zone behind UTC, midnight of March 1 would
  // print as February.
  if (formatter != nullptr) formatter->adoptTimeZone(icu::TimeZone::createTimeZone("Etc/UTC"));
  return formatter;
}

// March 7, 2025 is day 20154 since the start of 1970, which gives 1741305600000; earlier dates
// than 1970 give negative values.
std::int64_t utcMidnightMs(int year, int month, int day) {
  using namespace std::chrono;
  const sys_days date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                      std::chrono::day{static_cast<unsigned>(day)}};
  return duration_cast<milliseconds>(date.time_since_epoch()).count();
}

std::string format(const icu::DateFormat* formatter, std::int64_t instantMs) {
  if (formatter == nullptr) return {};
  icu::UnicodeString text;
  formatter->format(static_cast<UDate>(instantMs), text);
  // Recent locale data puts a narrow no-break space before AM/PM; people and browsers expect a
  // plain space there.
  text.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x202F)), icu::UnicodeString(" "));
  std::string utf8;
  return text.toUTF8String(utf8);
}

}  // namespace

struct IcuLocaleServices::PerLocale {
  std::unique_ptr<icu::Collator> collator;
  std::unique_ptr<icu::DateFormat> time;         // hours, minutes and seconds
  std::unique_ptr<icu::DateFormat> numericDate;  // year, month and day in digits
  std::unique_ptr<icu::DateFormat> monthYear;    // year and long month name, in UTC
  std::unique_ptr<icu::DateFormat> dayWithWeekday;  // two-digit date and short weekday, in UTC
};

// Defined here, where PerLocale is complete, because destroying the map's unique_ptr values needs
// the whole type.
IcuLocaleServices::IcuLocaleServices() = default;
IcuLocaleServices::~IcuLocaleServices() = default;

IcuLocaleServices::PerLocale& IcuLocaleServices::forLocale(std::string_view tag) const {
  auto found = locales_.find(tag);
  if (found != locales_.end()) return *found->second;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::forLanguageTag(
      icu::StringPiece(tag.data(), static_cast<int32_t>(tag.size())), status);
  // ICU calls return at once when handed a failing status, so an error from the tag is cleared
  // before the collator is made.
  status = U_ZERO_ERROR;
  auto entry = std::make_unique<PerLocale>();
  entry->collator.reset(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status)) entry->collator.reset();
  // The j asks for the locale's preferred hour form: 12-hour with AM/PM in en-US, 24-hour in
  // zh-CN.
  entry->time = formatterFor(locale, "jmmss");
  entry->numericDate = formatterFor(locale, "yMd");
  entry->monthYear = calendarDateFormatterFor(locale, "yMMMM");
  entry->dayWithWeekday = calendarDateFormatterFor(locale, "yMMddEEE");
  // An entry with null members is kept too, so a failed creation is not tried again. The returned
  // reference stays good as the map grows, since each entry has its own allocation.
  return *locales_.emplace(std::string(tag), std::move(entry)).first->second;
}

int IcuLocaleServices::compare(std::string_view locale, std::string_view a,
                               std::string_view b) const {
  const icu::Collator* collator = forLocale(locale).collator.get();
  // Byte order puts "Z" before "a", where the en-US collator puts "a" first.
  if (collator == nullptr) return a.compare(b);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result = collator->compareUTF8(
      icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
      icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) return a.compare(b);
  return static_cast<int>(result);
}

std::string IcuLocaleServices::formatTime(std::string_view locale, std::int64_t instantMs) const {
  return format(forLocale(locale).time.get(), instantMs);
}

std::string IcuLocaleServices::formatNumericDate(std::string_view locale,
                                                 std::int64_t instantMs) const {
  return format(forLocale(locale).numericDate.get(), instantMs);
}

std::string IcuLocaleServices::formatMonthYear(std::string_view locale, int year,
                                               int month) const {
  // The pattern shows only year and month, so the day just has to exist in every month.
  return format(forLocale(locale).monthYear.get(), utcMidnightMs(year, month, 1));
}

std::string IcuLocaleServices::formatDayWithWeekday(std::string_view locale, int year, int month,
                                                    int day) const {
  return format(forLocale(locale).dayWithWeekday.get(), utcMidnightMs(year, month, day));
}

}  // namespace tessellon

#include "workspace/quick_add_phrase.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "records/iso_date.hpp"
#include "records/priority_status.hpp"
#include "records/trim.hpp"

namespace tessellon {
namespace {

using namespace std::chrono;

// The latest year an IsoDate can hold.
constexpr int kLatestYear = 9999;
constexpr std::int64_t kMsPerDay = 86'400'000;
// A month and day without a year: the years searched for the next such day (29 February may be
// eight years away).
constexpr int kYearsAhead = 8;
constexpr std::size_t kMostDayDigits = 4;

// ---- Words of both languages ----

struct DayWord {
  std::string_view text;
  int days;  // after today
};
constexpr DayWord kDayWords[] = {
    {"today", 0}, {"tomorrow", 1}, {"今天", 0}, {"明天", 1}, {"大后天", 3}, {"后天", 2},
};

// Sunday first, as weekdays are counted.
struct WeekdayWords {
  std::array<std::string_view, 4> english;  // after the others that begin with it
  std::array<std::string_view, 2> chinese;  // after 周, 星期 or 礼拜
};
constexpr WeekdayWords kWeekdays[] = {
    {{"sunday", "sun"}, {"日", "天"}},
    {{"monday", "mon"}, {"一"}},
    {{"tuesday", "tues", "tue"}, {"二"}},
    {{"wednesday", "wed"}, {"三"}},
    {{"thursday", "thurs", "thur", "thu"}, {"四"}},
    {{"friday", "fri"}, {"五"}},
    {{"saturday", "sat"}, {"六"}},
};
constexpr std::string_view kNextWeek = "next";
constexpr std::string_view kChineseWeek[] = {"周", "星期", "礼拜"};
constexpr std::string_view kChineseNextWeek[] = {"下周", "下星期", "下礼拜"};
constexpr std::string_view kIn = "in";
constexpr std::string_view kDaysUnit[] = {"days", "day"};
constexpr std::string_view kDaysLater = "天后";
constexpr std::string_view kYearMark = "年";
constexpr std::string_view kMonthMark = "月";
constexpr std::string_view kDayMarks[] = {"日", "号"};
constexpr std::string_view kTagMarks[] = {"#", "＃"};
constexpr std::string_view kPriorityMarks[] = {"!", "！"};
// Marks that part a phrase; one right after a part goes with it.
constexpr std::string_view kSeparators[] = {",", "，", ";", "；", "、"};
// Where a tag or a priority ends besides white space and the separators.
constexpr std::string_view kTokenEnds[] = {"。", "!", "！"};
constexpr std::string_view kIdeographicSpace = "\u3000";

// ---- Characters ----

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetterOrDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

std::size_t charLength(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  if (byte >= 0xF0) return 4;
  if (byte >= 0xE0) return 3;
  if (byte >= 0xC0) return 2;
  return 1;
}

// The length of the white space at `at`: a space, a tab or the ideographic space; 0 for none.
std::size_t spaceAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == ' ' || text[at] == '\t') return 1;
  return text.substr(at).starts_with(kIdeographicSpace) ? kIdeographicSpace.size() : 0;
}

// Where the word that begins at `from` ends: at white space, a mark that ends it or the end.
std::size_t tokenEnd(std::string_view text, std::size_t from) {
  const auto endsHere = [&](std::size_t at) {
    const auto startsRest = [&](std::string_view mark) {
      return text.substr(at).starts_with(mark);
    };
    return spaceAt(text, at) > 0 || std::ranges::any_of(kSeparators, startsRest) ||
           std::ranges::any_of(kTokenEnds, startsRest);
  };
  std::size_t at = from;
  while (at < text.size() && !endsHere(at)) at += charLength(text[at]);
  return std::min(at, text.size());
}

// A number or a word of letters goes on across these, so a part may not begin or end beside them.
bool continuesWord(char c) { return isAsciiLetterOrDigit(c) || c == '/' || c == '-'; }

// English words and numbers stand whole; Chinese needs no spaces around its words.
bool standsWhole(std::string_view text, std::size_t begin, std::size_t end) {
  const bool letterAtStart = isAsciiLetterOrDigit(text[begin]);
  const bool letterAtEnd = isAsciiLetterOrDigit(text[end - 1]);
  if (letterAtStart && begin > 0 && continuesWord(text[begin - 1])) return false;
  if (letterAtEnd && end < text.size() && continuesWord(text[end])) return false;
  return true;
}

// ---- Reading ----

// Reads a part of the phrase from a place, taking a piece at a time or failing.
class Reader {
 public:
  Reader(std::string_view text, std::size_t at) : text_(text), at_(at) {}

  std::size_t at() const { return at_; }
  std::string_view rest() const { return text_.substr(at_); }

  // A word, ignoring ASCII letter case.
  bool take(std::string_view word) {
    if (rest().size() < word.size() || !sameIgnoringCase(rest().substr(0, word.size()), word)) {
      return false;
    }
    at_ += word.size();
    return true;
  }
  template <typename Words>
  bool takeAny(const Words& words) {
    return std::ranges::any_of(words,
                               [&](std::string_view word) { return !word.empty() && take(word); });
  }
  // White space, at least one character of it when `required`.
  bool takeSpaces(bool required) {
    const std::size_t from = at_;
    while (const std::size_t length = spaceAt(text_, at_)) at_ += length;
    return !required || at_ > from;
  }
  // A number of `fewest` to `most` digits, not followed by another digit.
  std::optional<int> number(std::size_t fewest, std::size_t most) {
    std::size_t count = 0;
    int value = 0;
    while (at_ + count < text_.size() && isDigit(text_[at_ + count])) {
      if (++count > most) return std::nullopt;
      value = value * 10 + (text_[at_ + count - 1] - '0');
    }
    if (count < fewest) return std::nullopt;
    at_ += count;
    return value;
  }

 private:
  std::string_view text_;
  std::size_t at_;
};

struct Context {
  std::string_view phrase;
  sys_days today;
};

struct Found {
  PhrasePartKind kind;
  std::string value;
};

std::optional<std::string> isoDateOf(sys_days day) {
  if (static_cast<int>(year_month_day{day}.year()) > kLatestYear) return std::nullopt;
  return isoTimestamp(day.time_since_epoch().count() * kMsPerDay).substr(0, 10);
}

std::optional<sys_days> exactDay(int y, int m, int d) {
  const year_month_day date{year{y}, month{static_cast<unsigned>(m)},
                            day{static_cast<unsigned>(d)}};
  if (!date.ok()) return std::nullopt;
  return sys_days{date};
}

std::optional<sys_days> readIsoDay(Reader& in) {
  const auto y = in.number(4, 4);
  const auto m = y && in.take("-") ? in.number(2, 2) : std::nullopt;
  const auto d = m && in.take("-") ? in.number(2, 2) : std::nullopt;
  return d ? exactDay(*y, *m, *d) : std::nullopt;
}

std::optional<Found> dueOn(std::optional<sys_days> day) {
  if (!day) return std::nullopt;
  auto iso = isoDateOf(*day);
  if (!iso) return std::nullopt;
  return Found{PhrasePartKind::dueDate, std::move(*iso)};
}

std::optional<Found> daysAhead(const Context& context, int days) {
  return dueOn(context.today + std::chrono::days{days});
}

// The next such month and day from today on; nothing when no year has it.
std::optional<sys_days> nextMonthDay(sys_days today, int monthNumber, int dayNumber) {
  const int thisYear = static_cast<int>(year_month_day{today}.year());
  for (int y = thisYear; y <= thisYear + kYearsAhead; ++y) {
    const year_month_day date{year{y}, month{static_cast<unsigned>(monthNumber)},
                              day{static_cast<unsigned>(dayNumber)}};
    if (date.ok() && sys_days{date} >= today) return sys_days{date};
  }
  return std::nullopt;
}

std::optional<Found> namedDay(const Context& context, Reader& in) {
  for (const DayWord& word : kDayWords) {
    if (in.take(word.text)) return daysAhead(context, word.days);
  }
  return std::nullopt;
}

// "in 3 days", "3天后".
std::optional<Found> daysLater(const Context& context, Reader& in) {
  if (in.take(kIn)) {
    if (!in.takeSpaces(true)) return std::nullopt;
    const auto count = in.number(1, kMostDayDigits);
    if (!count || !in.takeSpaces(true) || !in.takeAny(kDaysUnit)) return std::nullopt;
    return daysAhead(context, *count);
  }
  const auto count = in.number(1, kMostDayDigits);
  if (!count) return std::nullopt;
  in.takeSpaces(false);
  return in.take(kDaysLater) ? daysAhead(context, *count) : std::nullopt;
}

std::optional<int> weekdayAt(Reader& in, bool chinese) {
  for (std::size_t i = 0; i < std::size(kWeekdays); ++i) {
    if (in.takeAny(chinese ? std::span<const std::string_view>(kWeekdays[i].chinese)
                           : std::span<const std::string_view>(kWeekdays[i].english))) {
      return static_cast<int>(i);
    }
  }
  return std::nullopt;
}

// "fri", "周五": the next Friday after today. "next fri", "下周五": Friday of next week.
std::optional<Found> weekdayNamed(const Context& context, Reader& in) {
  bool nextWeek = false;
  bool chinese = false;
  if (in.take(kNextWeek)) {
    if (!in.takeSpaces(true)) return std::nullopt;
    nextWeek = true;
  } else if (in.takeAny(kChineseNextWeek)) {
    nextWeek = chinese = true;
  } else if (in.takeAny(kChineseWeek)) {
    chinese = true;
  }
  const auto named = weekdayAt(in, chinese);
  if (!named) return std::nullopt;
  const int todayNumber = static_cast<int>(std::chrono::weekday{context.today}.c_encoding());
  if (!nextWeek) {
    const int ahead = (*named - todayNumber + 7) % 7;
    return daysAhead(context, ahead == 0 ? 7 : ahead);
  }
  // Counted in weeks that begin on Monday.
  const auto fromMonday = [](int sundayFirst) { return (sundayFirst + 6) % 7; };
  return daysAhead(context, 7 - fromMonday(todayNumber) + fromMonday(*named));
}

// 2027-01-15.
std::optional<Found> isoDay(const Context&, Reader& in) { return dueOn(readIsoDay(in)); }

// 12/24, 12月24日, 2027年1月15日.
std::optional<Found> monthDay(const Context& context, Reader& in) {
  std::optional<int> givenYear;
  Reader withYear = in;
  if (const auto y = withYear.number(4, 4); y && withYear.take(kYearMark)) {
    givenYear = y;
    in = withYear;
  }
  const auto m = in.number(1, 2);
  if (!m) return std::nullopt;
  std::optional<int> d;
  if (!givenYear && in.take("/")) {
    d = in.number(1, 2);
  } else if (in.take(kMonthMark)) {
    d = in.number(1, 2);
    if (!in.takeAny(kDayMarks)) return std::nullopt;
  }
  if (!d) return std::nullopt;
  return dueOn(givenYear ? exactDay(*givenYear, *m, *d) : nextMonthDay(context.today, *m, *d));
}

// "#" begins a tag or a priority only where a word may begin: at the start, after white space,
// or after a character that is not ASCII ("写报告#工作"), never inside "C#".
bool markMayStandAt(std::string_view phrase, std::size_t at) {
  if (at == 0) return true;
  const auto before = static_cast<unsigned char>(phrase[at - 1]);
  return before <= ' ' || before >= 0x80;
}

std::optional<Found> tag(const Context& context, Reader& in) {
  if (!markMayStandAt(context.phrase, in.at()) || !in.takeAny(kTagMarks)) return std::nullopt;
  const std::size_t end = tokenEnd(context.phrase, in.at());
  std::string text = trimText(context.phrase.substr(in.at(), end - in.at()));
  if (text.empty()) return std::nullopt;
  in = Reader(context.phrase, end);
  return Found{PhrasePartKind::tag, std::move(text)};
}

// The priority a word after "!" names, by the priority table and the labels of both languages.
std::optional<std::string_view> priorityNamed(std::string_view word) {
  for (std::size_t i = 0; i < std::size(kPriorityWords); ++i) {
    const PriorityWord& entry = kPriorityWords[i];
    const CatalogueEntry& label = entry.label.entry();
    const bool named = sameIgnoringCase(word, entry.word) ||
                       sameIgnoringCase(word, label.english) || word == label.chinese ||
                       word == std::to_string(i + 1) ||
                       std::ranges::any_of(entry.spellings, [&](std::string_view spelling) {
                         return !spelling.empty() && sameIgnoringCase(word, spelling);
                       });
    if (named) return entry.word;
  }
  return std::nullopt;
}

std::optional<Found> priority(const Context& context, Reader& in) {
  if (!markMayStandAt(context.phrase, in.at()) || !in.takeAny(kPriorityMarks)) return std::nullopt;
  const std::size_t end = tokenEnd(context.phrase, in.at());
  const auto word = priorityNamed(context.phrase.substr(in.at(), end - in.at()));
  if (!word) return std::nullopt;
  in = Reader(context.phrase, end);
  return Found{PhrasePartKind::priority, std::string(*word)};
}

struct PartReader {
  PhrasePartKind kind;
  std::optional<Found> (*read)(const Context&, Reader&);
};
constexpr PartReader kPartReaders[] = {
    {PhrasePartKind::tag, tag},           {PhrasePartKind::priority, priority},
    {PhrasePartKind::dueDate, namedDay},  {PhrasePartKind::dueDate, weekdayNamed},
    {PhrasePartKind::dueDate, daysLater}, {PhrasePartKind::dueDate, isoDay},
    {PhrasePartKind::dueDate, monthDay},
};

struct PartAt {
  Found found;
  std::size_t end;
};

// The first part of a kind not yet read that stands at `at`.
std::optional<PartAt> partAt(const Context& context, std::size_t at,
                             const std::array<bool, 3>& read) {
  for (const PartReader& reader : kPartReaders) {
    if (read[static_cast<std::size_t>(reader.kind)]) continue;
    Reader in(context.phrase, at);
    auto found = reader.read(context, in);
    if (!found || !standsWhole(context.phrase, at, in.at())) continue;
    in.takeAny(kSeparators);
    return PartAt{std::move(*found), in.at()};
  }
  return std::nullopt;
}

// Puts a piece of the title after the text before a part taken out, keeping one space between.
void appendAcrossGap(std::string& title, std::string_view piece) {
  const bool endsInSpace =
      title.ends_with(' ') || title.ends_with('\t') || title.ends_with(kIdeographicSpace);
  if (endsInSpace) {
    Reader in(piece, 0);
    in.takeSpaces(false);
    piece = in.rest();
  }
  title += piece;
}

}  // namespace

QuickAddPhrase readQuickAddPhrase(std::string_view phrase, std::string_view today,
                                  std::span<const std::string> kept) {
  QuickAddPhrase result;
  const auto todayMs = today.size() == 10 ? parseInstantMs(today) : std::nullopt;
  const auto day = todayMs
                       ? std::optional(floor<days>(sys_time<milliseconds>{milliseconds{*todayMs}}))
                       : std::nullopt;
  // Without today no day can be read; tags and priorities still can.
  std::array<bool, 3> read{!day.has_value(), false, false};
  const Context context{phrase, day.value_or(sys_days{})};
  std::string title;
  std::size_t copiedTo = 0;
  for (std::size_t at = 0; at < phrase.size();) {
    auto part = partAt(context, at, read);
    if (!part) {
      at += charLength(phrase[at]);
      continue;
    }
    std::string text(phrase.substr(at, part->end - at));
    const std::size_t begin = at;
    at = part->end;
    if (std::ranges::find(kept, text) != kept.end()) continue;
    appendAcrossGap(title, phrase.substr(copiedTo, begin - copiedTo));
    copiedTo = at;
    read[static_cast<std::size_t>(part->found.kind)] = true;
    switch (part->found.kind) {
      case PhrasePartKind::dueDate:
        result.dueDate = part->found.value;
        break;
      case PhrasePartKind::tag:
        result.tag = part->found.value;
        break;
      case PhrasePartKind::priority:
        result.priority = part->found.value;
        break;
    }
    result.parts.push_back(
        {part->found.kind, std::move(text), begin, std::move(part->found.value)});
  }
  appendAcrossGap(title, phrase.substr(copiedTo));
  result.title = trimText(title);
  return result;
}

}  // namespace tessellon

/*
 * Checks how a one-line phrase is split into a title, a due date, a tag and a priority, in English
 * and Chinese. readQuickAddPhrase takes the phrase, the day to count from and, if wanted, texts to
 * leave alone. It lifts out at most one part of each kind and leaves the rest as the title, while
 * parts records what was taken and from where. Today is passed in as text, so the results do not
 * depend on the real date.
 */
#include "workspace/quick_add_phrase.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessellon {
namespace {

constexpr std::string_view kWednesday = "2026-12-16";
constexpr std::string_view kFriday = "2026-12-18";
// Weeks begin on Monday, so this is the last day of the week that holds kWednesday and kFriday, 14
// to 20 December, and "next mon" is only one day away.
constexpr std::string_view kSunday = "2026-12-20";
constexpr std::string_view kNewYearsEve = "2026-12-31";  // a Thursday

struct Case {
  std::string_view today;
  std::string_view phrase;
  std::string_view title;
  std::string_view dueDate;
  // Empty means that the phrase must give no such part, so rows without a tag or priority check
  // that too.
  std::string_view tag = "";
  std::string_view priority = "";
};

TEST(QuickAddPhraseTest, ReadsDaysTagsAndPrioritiesOfBothLanguages) {
  // From Wednesday the 16th, "fri" is the 18th and "next fri" the 25th. From Friday the 18th both
  // give the 25th: today itself is not counted, and next week runs from the 21st to the 27th. A
  // day and month already past move on to the next year that has them, so 2/29 skips 2027 and
  // lands in 2028.
  const std::vector<Case> cases{
      // Named days, in any letter case, across the month's and the year's end.
      {kWednesday, "Buy milk tomorrow", "Buy milk", "2026-12-17"},
      {kWednesday, "TODAY call mum", "call mum", "2026-12-16"},
      {kNewYearsEve, "tomorrow party", "party", "2027-01-01"},
      {"2028-02-28", "tomorrow", "", "2028-02-29"},
      {"2027-02-28", "tomorrow", "", "2027-03-01"},
      {kWednesday, "明天交报告", "交报告", "2026-12-17"},
      {kWednesday, "今天 复盘", "复盘", "2026-12-16"},
      {kWednesday, "明天，写报告", "写报告", "2026-12-17"},
      {kWednesday, "后天开会", "开会", "2026-12-18"},
      {kWednesday, "大后天出发", "出发", "2026-12-19"},
      {kNewYearsEve, "后天", "", "2027-01-02"},
      // A weekday is the next one after today; named on that weekday, it is a week ahead.
      {kWednesday, "Report fri #work !high", "Report", "2026-12-18", "work", "High"},
      {kWednesday, "Report Friday", "Report", "2026-12-18"},
      {kWednesday, "wed standup", "standup", "2026-12-23"},
      {kFriday, "fri retro", "retro", "2026-12-25"},
      {kNewYearsEve, "fri", "", "2027-01-01"},
      {kWednesday, "周五开会 #工作 !高", "开会", "2026-12-18", "工作", "High"},
      {kWednesday, "星期五", "", "2026-12-18"},
      {kWednesday, "礼拜天 爬山", "爬山", "2026-12-20"},
      {kWednesday, "周日", "", "2026-12-20"},
      {kWednesday, "thurs sync", "sync", "2026-12-17"},
      // "next" and 下: that weekday of next week, weeks beginning on Monday.
      {kWednesday, "next fri review", "review", "2026-12-25"},
      {kWednesday, "下周五评审", "评审", "2026-12-25"},
      {kWednesday, "next sun", "", "2026-12-27"},
      {kWednesday, "next mon", "", "2026-12-21"},
      {kFriday, "next fri", "", "2026-12-25"},
      {kSunday, "下周一", "", "2026-12-21"},
      {kNewYearsEve, "下星期一 上班", "上班", "2027-01-04"},
      // Days from now.
      {kWednesday, "in 3 days ship", "ship", "2026-12-19"},
      {kWednesday, "in 1 day", "", "2026-12-17"},
      {kWednesday, "renew in 20 days", "renew", "2027-01-05"},
      {kWednesday, "3天后交", "交", "2026-12-19"},
      {kWednesday, "20 天后", "", "2027-01-05"},
      {"2028-02-27", "in 2 days", "", "2028-02-29"},
      // A month and day is the next such day from today on; with a year, that very day.
      {kWednesday, "12/24 party", "party", "2026-12-24"},
      {kWednesday, "dentist 1/5", "dentist", "2027-01-05"},
      {kWednesday, "12/16", "", "2026-12-16"},
      {kWednesday, "12/15", "", "2027-12-15"},
      {kWednesday, "2/29", "", "2028-02-29"},
      {kWednesday, "12月24日聚餐", "聚餐", "2026-12-24"},
      {kWednesday, "1月5号 体检", "体检", "2027-01-05"},
      {kWednesday, "2027年1月15日续费", "续费", "2027-01-15"},
      {kWednesday, "2027-01-15 renew", "renew", "2027-01-15"},
      {kWednesday, "2025-03-07 look back", "look back", "2025-03-07"},
      // Not days: these stay in the title.
      {kWednesday, "2026-02-30 report", "2026-02-30 report", ""},
      {kWednesday, "ratio 2/30", "ratio 2/30", ""},
      {kWednesday, "1/2/2027", "1/2/2027", ""},
      {kWednesday, "Monitor sunny days", "Monitor sunny days", ""},
      {kWednesday, "within 3 days", "within 3 days", ""},
      {kWednesday, "周末", "周末", ""},
      {kWednesday, "next week", "next week", ""},
      // Tags and priorities, in both widths of the marks.
      {kWednesday, "写报告 ＃工作 ！低", "写报告", "", "工作", "Low"},
      {kWednesday, "写报告#工作", "写报告", "", "工作"},
      {kWednesday, "Plan #q1, then ship", "Plan then ship", "", "q1"},
      {kWednesday, "a !medium", "a", "", "", "Medium"},
      {kWednesday, "a !1", "a", "", "", "High"},
      {kWednesday, "a !3", "a", "", "", "Low"},
      {kWednesday, "a !H", "a", "", "", "High"},
      {kWednesday, "a !中", "a", "", "", "Medium"},
      {kWednesday, "C# notes", "C# notes", ""},
      {kWednesday, "a !urgent !4", "a !urgent !4", ""},
      {kWednesday, "wow! great", "wow! great", ""},
      // Only the first part of each kind is read; the rest stays in the title.
      {kWednesday, "a #x #y", "a #y", "", "x"},
      {kWednesday, "tomorrow or fri", "or fri", "2026-12-17"},
      {kWednesday, "!low a !high", "a !high", "", "", "Low"},
  };
  // English words must stand alone, so "Monitor" and "sunny" hold no weekday and "within 3 days"
  // is not "in 3 days", while Chinese needs no spaces, as in 明天交报告. Punctuation right after a part
  // goes with it: "Plan #q1, then ship" leaves "Plan then ship".
  for (const Case& c : cases) {
    const QuickAddPhrase read = readQuickAddPhrase(c.phrase, c.today);
    SCOPED_TRACE(std::string(c.phrase) + " on " + std::string(c.today));
    EXPECT_EQ(read.title, c.title);
    EXPECT_EQ(read.dueDate, c.dueDate);
    EXPECT_EQ(read.tag, c.tag);
    EXPECT_EQ(read.priority, c.priority);
  }
}

TEST(QuickAddPhraseTest, PartsSayWhereTheyStandAndWhatTheyGive) {
  const QuickAddPhrase read = readQuickAddPhrase("Report fri #work !high", kWednesday);
  // Positions count from the start of the phrase: "Report " is 7 long, so fri is at 7, #work at 7
  // + 3 + 1 = 11 and !high at 11 + 5 + 1 = 17. The text keeps its mark, while the value is what
  // goes into the task.
  const std::vector<PhrasePart> expected{
      {PhrasePartKind::dueDate, "fri", 7, "2026-12-18"},
      {PhrasePartKind::tag, "#work", 11, "work"},
      {PhrasePartKind::priority, "!high", 17, "High"},
  };
  EXPECT_EQ(read.parts, expected);
  EXPECT_TRUE(readQuickAddPhrase("just words", kWednesday).parts.empty());
}

TEST(QuickAddPhraseTest, KeptTextsStayInTheTitleWhole) {
  const std::vector<std::string> keptWeekday{"fri"};
  // A kept text blocks only itself, so the tag in the same phrase is still read.
  const QuickAddPhrase weekday = readQuickAddPhrase("Report fri #work", kWednesday, keptWeekday);
  EXPECT_EQ(weekday.title, "Report fri");
  EXPECT_EQ(weekday.dueDate, "");
  EXPECT_EQ(weekday.tag, "work");

  // Neither the whole nor a piece of it is read.
  const std::vector<std::string> keptNext{"next fri"};
  const QuickAddPhrase next = readQuickAddPhrase("next fri review", kWednesday, keptNext);
  EXPECT_EQ(next.title, "next fri review");
  EXPECT_TRUE(next.parts.empty());

  // A later part of the same kind is read instead.
  const QuickAddPhrase later = readQuickAddPhrase("fri or tomorrow", kWednesday, keptWeekday);
  EXPECT_EQ(later.title, "fri or");
  // With fri kept, tomorrow is the first day left to read, one day after the 16th.
  EXPECT_EQ(later.dueDate, "2026-12-17");
}

TEST(QuickAddPhraseTest, WithoutATodayNoDayIsRead) {
  const QuickAddPhrase read = readQuickAddPhrase("tomorrow #a", "");
  // "tomorrow" has nothing to count from and stays in the title, while the tag needs no day and is
  // read as usual.
  EXPECT_EQ(read.title, "tomorrow");
  EXPECT_EQ(read.dueDate, "");
  EXPECT_EQ(read.tag, "a");
}

TEST(QuickAddPhraseTest, OddInputGivesATitleAndNeverReadsBeyondTheText) {
  // \xE4\xB8 is the start of a three-byte UTF-8 character whose last byte is missing, so reading
  // must stop at the end of the text. 99999 days from today would fall around the year 2300, still
  // a valid date, so those phrases are turned down for the size of the number.
  for (std::string_view phrase : {"", "#", "!", "in", "in 3", "12/", "12月", "2027年", "下周",
                                  "next", "\xE4\xB8", "in 99999 days", "99999天后"}) {
    const QuickAddPhrase read = readQuickAddPhrase(phrase, kWednesday);
    EXPECT_TRUE(read.parts.empty()) << phrase;
  }
  // 9999 days are a little over 27 years, which from 9990 goes past the year 9999, so no due date
  // is given.
  EXPECT_EQ(readQuickAddPhrase("in 9999 days", "9990-01-01").dueDate, "");
}

}  // namespace
}  // namespace tessellon

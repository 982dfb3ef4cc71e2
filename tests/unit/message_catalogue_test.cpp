/*
 * Checks the English and Chinese texts, from raw catalogue entries to finished messages.
 * lookupMessage picks a text by language code and fills its placeholders, and fillPlaceholders is
 * tested alone for the filling rules. A Message holds a key with its arguments and becomes words
 * only when in() is given a language, so one object can be shown in both.
 */
#include "localisation/message_catalogue.hpp"

#include <gtest/gtest.h>

#include <array>
#include <regex>
#include <set>
#include <string>
#include <string_view>

#include "localisation/language_values.hpp"
#include "localisation/message.hpp"

namespace tessellon {
namespace {

// The placeholders of a text: a name of letters, digits and underscores in braces.
std::set<std::string> placeholdersOf(std::string_view text) {
  // Static, so the pattern is compiled once and not again for each text.
  static const std::regex kPlaceholder(R"(\{[A-Za-z0-9_]+\})");
  // A set drops order and repeats, so the two languages may place a placeholder differently, or
  // use it twice, and still match.
  std::set<std::string> names;
  const std::string whole(text);
  for (auto it = std::sregex_iterator(whole.begin(), whole.end(), kPlaceholder);
       it != std::sregex_iterator(); ++it) {
    names.insert(it->str());
  }
  return names;
}

// A key names one entry holding both languages' texts; a key used in code but missing here does
// not build. What the compiler cannot see: a text missing in one language, or a placeholder that
// one language's text would leave unfilled.
TEST(MessageCatalogue, BothLanguagesHoldEveryKeyWithTheSamePlaceholders) {
  for (const CatalogueEntry& entry : kCatalogue) {
    EXPECT_FALSE(entry.english.empty()) << entry.key;
    EXPECT_FALSE(entry.chinese.empty()) << entry.key;
    EXPECT_EQ(placeholdersOf(entry.english), placeholdersOf(entry.chinese)) << entry.key;
  }
  // Tests the helper itself: {a} counts once, while {} is empty and {c-d} has a hyphen, so neither
  // is a placeholder.
  EXPECT_EQ(placeholdersOf("{a} {b_2} {a} {} {c-d}"), (std::set<std::string>{"{a}", "{b_2}"}));
}

TEST(MessageCatalogue, TextsAreExactInBothLanguages) {
  struct Case {
    MessageKey key;
    std::string_view english;
    std::string_view chinese;
  };
  const Case cases[] = {
      {"add", "+ Add", "+ 新增"},
      {"appTitle", "Tessellon 汇流台", "Tessellon 汇流台"},
      {"langToggle", "中文", "EN"},
      {"empty", "-", "-"},
      {"sortDueAsc", "Due Date (Early to Late)", "截止日期（近到远）"},
      {"taskTagPlaceholder", "e.g. work, study, life", "例如：工作、学习、生活"},
      {"confirmDeleteTask", "Delete task \"{title}\"?", "确定删除任务“{title}”？"},
      {"aiBusyPlan", "AI is generating your daily plan...", "AI 正在生成今日计划..."},
      {"taskBriefPlaceholder",
       "Example: Finish Q1 review by next Wednesday, including data cleanup and draft review",
       "例如：下周三前完成Q1复盘，包含数据清洗和初稿评审"},
      {"storageWriteFailed",
       "Could not save your changes. They are kept in this window until the next successful save.",
       "无法保存更改。更改会保留在此窗口中，直到下次成功保存。"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lookupMessage("en", c.key), c.english) << c.key.text();
    EXPECT_EQ(lookupMessage("zh", c.key), c.chinese) << c.key.text();
  }
}

TEST(MessageCatalogue, AnyLanguageOtherThanEnglishIsChinese) {
  EXPECT_EQ(lookupMessage("fr", "tasks"), "任务");
  EXPECT_EQ(lookupMessage("", "tasks"), "任务");
  // Letter case matters in the code, so "EN" is not taken as English.
  EXPECT_EQ(lookupMessage("EN", "tasks"), "任务");
}

TEST(MessageCatalogue, FillsCatalogueTextsPlaceholders) {
  EXPECT_EQ(lookupMessage("en", "calendarMonthTotal", {{"count", "0"}}), "Month Total 0");
  EXPECT_EQ(lookupMessage("zh", "calendarMonthTotal", {{"count", "0"}}), "本月任务 0");
  // A placeholder without an argument stays visible in the text, unlike one given an empty value,
  // which disappears.
  EXPECT_EQ(lookupMessage("en", "apiKeySaved"), "Saved API key for {provider}.");
  EXPECT_EQ(lookupMessage("zh", "apiKeySaved", {{"provider", "OpenAI"}}),
            "OpenAI API Key 已保存。");
  EXPECT_EQ(lookupMessage("en", "exportSuccess", {{"file", ""}}), "Exported: ");
  // A title that itself looks like a placeholder is put in as it stands and is not filled again.
  EXPECT_EQ(lookupMessage("zh", "confirmDeleteTask", {{"title", "{title}"}}),
            "确定删除任务“{title}”？");
}

TEST(MessageCatalogue, PlaceholderFillingRules) {
  struct Case {
    std::string_view text;
    MessageParams params;
    std::string_view expected;
  };
  // Filling is a single pass. With x = "{y}", the text {x} gives {y} although y has a value too,
  // and {{count}} fills only its inner part, giving {5}. Of two values for one name the first
  // wins. Names are case-sensitive and made of ASCII letters, digits and underscores, so {a-b}, {}
  // and {名} stay even when an argument carries that very name.
  const Case cases[] = {
      {"missing {count}", {{"count", "3"}}, "missing 3"},
      {"", {{"x", "1"}}, ""},
      {"a{x}b", {{"x", ""}}, "ab"},
      {"a{x}b", {{"y", "1"}}, "a{x}b"},
      {"{x}", {{"x", "{y}"}, {"y", "no"}}, "{y}"},
      {"{x}{y}", {{"x", "1"}, {"y", "2"}}, "12"},
      {"{x}{x}", {{"x", "7"}}, "77"},
      {"{a-b} {} {", {{"a-b", "no"}, {"", "no"}}, "{a-b} {} {"},
      {"{{count}}", {{"count", "5"}}, "{5}"},
      {"{ count}{count }", {{"count", "5"}}, "{ count}{count }"},
      {"}{count", {{"count", "5"}}, "}{count"},
      {"{Item_2}", {{"Item_2", "ok"}, {"item_2", "no"}}, "ok"},
      {"{x}", {{"x", "first"}, {"x", "second"}}, "first"},
      {"{名}", {{"名", "no"}}, "{名}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fillPlaceholders(c.text, c.params), c.expected) << c.text;
  }
}

TEST(MessageCatalogue, WeekdayNamesStartOnSunday) {
  EXPECT_EQ(weekdayNames("en"),
            (std::array<std::string, 7>{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
  EXPECT_EQ(weekdayNames("zh"),
            (std::array<std::string, 7>{"周日", "周一", "周二", "周三", "周四", "周五", "周六"}));
}

// A kept message is put into words in whichever language it is shown in, each argument too.
TEST(Message, IsSaidInTheLanguageItIsShownIn) {
  // An argument can be a fixed string, a MessageKey that is looked up in the language shown, or an
  // EachLanguage that brings one text for each.
  const struct {
    Message message;
    std::string_view english;
    std::string_view chinese;
  } cases[] = {
      {Message(), "", ""},
      {Message("importSuccess"), "Import completed.", "导入成功。"},
      {Message("exportSuccess", {{"file", std::string("a.json")}}), "Exported: a.json", "已导出：a.json"},
      {Message("providerSwitched", {{"provider", MessageKey("providerCustom")}}),
       "Switched to Custom (OpenAI-compatible).", "已切换到 自定义（OpenAI 兼容）。"},
      {Message("snapshotRestored", {{"when", EachLanguage{"12/13/2025", "2025/12/13"}}}),
       "Restored the version of 12/13/2025.", "已恢复 2025/12/13 的版本。"},
      {Message::verbatim("bad key"), "bad key", "bad key"},
      {Message("importFailed").withDetail("Connection refused"),
       "Import failed. (Connection refused)", "导入失败。（Connection refused）"},
  };
  // A verbatim text is the same in both languages. A detail keeps its own words too, but the
  // brackets around it follow the language.
  for (const auto& c : cases) {
    EXPECT_EQ(c.message.in("en"), c.english);
    EXPECT_EQ(c.message.in("zh"), c.chinese);
  }
  EXPECT_TRUE(Message().empty());
  EXPECT_FALSE(Message::verbatim("x").empty());
}

TEST(LanguageValues, FollowTheLanguageCode) {
  EXPECT_EQ(uiLocale("en"), "en-US");
  EXPECT_EQ(uiLocale("zh"), "zh-CN");
  EXPECT_EQ(documentLanguage("en"), "en");
  EXPECT_EQ(documentLanguage("zh"), "zh-CN");
  EXPECT_EQ(aiLanguageName("en"), "English");
  EXPECT_EQ(aiLanguageName("zh"), "Simplified Chinese");
  // An unknown code falls back to Chinese here as it does in lookupMessage, so the locale agrees
  // with the texts.
  EXPECT_EQ(uiLocale("de"), "zh-CN");
}

}  // namespace
}  // namespace tessellon

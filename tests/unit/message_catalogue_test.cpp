#include "localisation/message_catalogue.hpp"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <string>
#include <string_view>

#include "localisation/language_values.hpp"

namespace tessellon {
namespace {

// Every key the views and the view-model rely on.
// clang-format off
constexpr std::string_view kKeys[] = {
    "appTitle", "appSubtitle", "langToggle", "exportData", "importData", "tasks", "notes",
    "calendar", "overview", "allTasks", "openTasks", "overdue", "noteCount", "add", "filter",
    "sort", "status", "title", "tag", "priority", "dueDate", "description", "actions", "content",
    "empty", "edit", "delete", "save", "close", "all", "apply", "reset", "dateStart", "dateEnd",
    "noTask", "taskEditShort", "taskDeleteShort", "aiNextShort", "high", "medium", "low", "open",
    "inProgress", "done", "sortDueAsc", "sortDueDesc", "sortPriorityHigh", "sortPriorityLow",
    "sortUpdated", "sortTitle", "taskTagPlaceholder", "taskModalAdd", "taskModalEdit",
    "requiredTaskTitle", "confirmDeleteTask", "noNote", "noteReadShort", "expandRead",
    "editFullNote", "copyNote", "copySuccess", "copyFailed", "noteNothingToCopy",
    "noteViewerReadTitle", "noteViewerEditTitle", "noteSaved", "noteModalAdd", "noteModalEdit",
    "noteTagPlaceholder", "requiredNoteTitle", "confirmDeleteNote", "lastMonth", "nextMonth",
    "goToday", "calendarHint", "calendarMonthTotal", "calendarMonthOpen", "calendarMonthDone",
    "calendarSelectedDate", "calendarNoTaskForDay", "calendarQuickAdd", "calendarMarkDone",
    "calendarReopen", "weekday0", "weekday1", "weekday2", "weekday3", "weekday4", "weekday5",
    "weekday6", "assistantTitle", "assistantHint", "provider", "providerOpenAI", "providerDeepSeek",
    "apiKey", "apiKeyPlaceholder", "taskBrief", "taskBriefPlaceholder", "aiParse", "aiPlan",
    "aiFillTaskFromDescription", "aiSummarizeNote", "noAiOutput", "aiNextPrefix",
    "aiLearningPrefix", "aiNextFallback", "aiLearningFallback", "requiredApiKey", "apiKeySaved",
    "providerSwitched", "apiKeyMissing", "enterBrief", "taskDescriptionRequiredForAi",
    "noteContentRequired", "noOpenTaskForPlan", "aiBusyDraft", "aiBusyPlan", "aiBusyNext",
    "aiBusyNote", "aiDraftReady", "aiModalTaskReady", "aiPlanReady", "aiNextReady", "aiNoteReady",
    "aiDraftFailed", "aiModalTaskFailed", "aiPlanFailed", "aiNextFailed", "aiNoteFailed",
    "aiIncomplete", "noteSummaryIncomplete", "confirmImportOverwrite", "importInvalid",
    "importFailed", "importSuccess", "importTooLarge", "exportSuccess", "storageWriteFailed",
    "exportFailed", "storageOpenFailed", "exportFolderMissing", "exportDiskFull",
    "exportNotPermitted", "startFailed", "storageReadOnly", "storageForeign",
    "storageWorkspaceUnreadable", "storageWorkspaceKeptAside", "navigation", "aiNextStepFor",
    "langToggleName", "assistantCollapse", "assistantExpand", "dialogOk", "dialogCancel",
    "chooserBackupFiles", "chooserAllFiles", "menuCut", "menuCopy", "menuPaste", "menuSelectAll",
    "exportNoticeSaved", "exportNoticeFolder", "showInFolder", "showInFolderFailed", "dismissNotice"
};
// clang-format on

TEST(MessageCatalogue, BothLanguagesHoldExactlyTheKnownKeys) {
  for (const std::string_view language : {"en", "zh"}) {
    EXPECT_EQ(catalogueSize(language), std::size(kKeys)) << language;
    for (const std::string_view key : kKeys) {
      EXPECT_TRUE(catalogueHasKey(language, key)) << language << " " << key;
    }
  }
  EXPECT_EQ(std::size(kKeys), 167u);
}

TEST(MessageCatalogue, TextsAreExactInBothLanguages) {
  struct Case {
    std::string_view key;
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
    EXPECT_EQ(lookupMessage("en", c.key), c.english) << c.key;
    EXPECT_EQ(lookupMessage("zh", c.key), c.chinese) << c.key;
  }
}

TEST(MessageCatalogue, AnyLanguageOtherThanEnglishIsChinese) {
  EXPECT_EQ(lookupMessage("fr", "tasks"), "任务");
  EXPECT_EQ(lookupMessage("", "tasks"), "任务");
  EXPECT_EQ(lookupMessage("EN", "tasks"), "任务");
}

TEST(MessageCatalogue, UnknownKeyIsShownAsItselfWithPlaceholdersFilled) {
  EXPECT_EQ(lookupMessage("zh", "noSuchKey"), "noSuchKey");
  EXPECT_EQ(lookupMessage("en", ""), "");
  EXPECT_EQ(lookupMessage("en", "missing {count}", {{"count", "3"}}), "missing 3");
}

TEST(MessageCatalogue, FillsCatalogueTextsPlaceholders) {
  EXPECT_EQ(lookupMessage("en", "calendarMonthTotal", {{"count", "0"}}), "Month Total 0");
  EXPECT_EQ(lookupMessage("zh", "calendarMonthTotal", {{"count", "0"}}), "本月任务 0");
  EXPECT_EQ(lookupMessage("en", "apiKeySaved"), "Saved API key for {provider}.");
  EXPECT_EQ(lookupMessage("zh", "apiKeySaved", {{"provider", "OpenAI"}}),
            "OpenAI API Key 已保存。");
  EXPECT_EQ(lookupMessage("en", "exportSuccess", {{"file", ""}}), "Exported: ");
  EXPECT_EQ(lookupMessage("zh", "confirmDeleteTask", {{"title", "{title}"}}),
            "确定删除任务“{title}”？");
}

// The unknown key is its own text, which lets each case feed an arbitrary template.
TEST(MessageCatalogue, PlaceholderFillingRules) {
  struct Case {
    std::string_view text;
    MessageParams params;
    std::string_view expected;
  };
  const Case cases[] = {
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
    EXPECT_EQ(lookupMessage("en", c.text, c.params), c.expected) << c.text;
  }
}

TEST(MessageCatalogue, WeekdayNamesStartOnSunday) {
  EXPECT_EQ(weekdayNames("en"),
            (std::array<std::string, 7>{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
  EXPECT_EQ(weekdayNames("zh"),
            (std::array<std::string, 7>{"周日", "周一", "周二", "周三", "周四", "周五", "周六"}));
}

TEST(LanguageValues, FollowTheLanguageCode) {
  EXPECT_EQ(uiLocale("en"), "en-US");
  EXPECT_EQ(uiLocale("zh"), "zh-CN");
  EXPECT_EQ(documentLanguage("en"), "en");
  EXPECT_EQ(documentLanguage("zh"), "zh-CN");
  EXPECT_EQ(aiLanguageName("en"), "English");
  EXPECT_EQ(aiLanguageName("zh"), "Simplified Chinese");
  EXPECT_EQ(uiLocale("de"), "zh-CN");
}

}  // namespace
}  // namespace tessellon

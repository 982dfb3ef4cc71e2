/*
 * Checks that backupJson writes records and settings as indented JSON and that readBackup takes
 * them back, also from older or loosely shaped files. Reading looks for records under data and for
 * settings under settings, or at the top level where those are missing, and lets the last of equal
 * names win. Records then pass through a normalisation that fills gaps with defaults, the creation
 * time coming from the fixture's fixed clock. A failure carries an origin that tells text that is
 * not JSON from JSON that is no backup.
 */
#include "records/backup_file.hpp"

#include <gtest/gtest.h>

#include "assistant/providers.hpp"
#include "records/iso_date.hpp"
#include "support/fixed_clock.hpp"
#include "support/record_printers.hpp"
#include "support/result_printer.hpp"

namespace tessellon {
namespace {

constexpr std::int64_t kNow = 1'709'681'400'123;  // 2024-03-05T23:30:00.123Z

class BackupFileTest : public ::testing::Test {
 protected:
  Result<BackupContent> read(std::string_view text) {
    return readBackup(text, clock, random, providerIds());
  }
  // Where reading failed; nothing when it did not.
  std::optional<ErrorOrigin> failure(std::string_view text) {
    const auto reading = read(text);
    return reading ? std::nullopt : std::optional(reading.error().origin);
  }

  testing::FixedClock clock{kNow};
  testing::FixedRandom random{0.5};
};

// Quotes, a line break, a tab, accented and Chinese letters and a key with blanks around it would
// expose a wrong escape or an unwanted trim in the round trip. The second task leaves several
// fields to their defaults.
const BackupContent kContent{
    .data = {.tasks = {{.id = "task_1",
                        .title = "写报告 \"Q1\"",
                        .tag = "work",
                        .priority = "High",
                        .status = "In Progress",
                        .dueDate = "2024-03-08",
                        .description = "line 1\nline 2",
                        .aiTip = "",
                        .createdAt = "2024-03-01T08:00:00.000Z",
                        .updatedAt = "2024-03-02T09:30:00.500Z"},
                       {.id = "task_2",
                        .title = "Done thing",
                        .status = "Done",
                        .createdAt = "2024-03-01T08:00:00.000Z",
                        .updatedAt = "2024-03-01T08:00:00.000Z"}},
             .notes = {{.id = "note_1",
                        .title = "Idea",
                        .tag = "",
                        .content = "Tabs\tand ünïcode",
                        .createdAt = "2024-03-03T10:00:00.000Z",
                        .updatedAt = "2024-03-04T10:00:00.000Z"}}},
    .settings = {.language = "en",
                 .aiProvider = "deepseek",
                 .aiKeys = {{"openai", "sk-open"}, {"deepseek", " sk-deep "}}}};

TEST_F(BackupFileTest, NamesTheFileByToday) {
  EXPECT_EQ(backupFileName("2024-03-05"), "tallyforge-backup-2024-03-05.json");
}

TEST_F(BackupFileTest, WritesEverythingIndentedByTwoSpacesInMemberOrder) {
  const BackupContent content{.data = {.tasks = {kContent.data.tasks[1]}, .notes = {}},
                              .settings = {.language = "zh", .aiProvider = "openai", .aiKeys = {}}};
  // Compared as raw text, so member order, indentation and the absence of a final newline count.
  // Empty fields are written out and aiKeys lists the providers even without a key, while the
  // collapsed flag, models and base URLs are left out when unset.
  EXPECT_EQ(backupJson(content, "2024-03-05T23:30:00.123Z", providerIds()),
            R"({
  "version": "tallyforge-export-v1",
  "exportedAt": "2024-03-05T23:30:00.123Z",
  "data": {
    "tasks": [
      {
        "id": "task_2",
        "title": "Done thing",
        "tag": "",
        "priority": "Medium",
        "status": "Done",
        "dueDate": "",
        "description": "",
        "aiTip": "",
        "createdAt": "2024-03-01T08:00:00.000Z",
        "updatedAt": "2024-03-01T08:00:00.000Z"
      }
    ],
    "notes": []
  },
  "settings": {
    "language": "zh",
    "aiProvider": "openai",
    "aiKeys": {
      "openai": "",
      "deepseek": "",
      "custom": ""
    }
  }
})");
}

TEST_F(BackupFileTest, AnExportReadsBackExactly) {
  const std::string text = backupJson(kContent, isoTimestamp(kNow), providerIds());
  EXPECT_NE(text.find("\"写报告 \\\"Q1\\\"\""), std::string::npos);
  // The key is stored with its blanks; AiProtocol trims it when it sends.
  EXPECT_NE(text.find("\"deepseek\": \" sk-deep \""), std::string::npos);
  const auto reading = read(text);
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->data, kContent.data);
  EXPECT_EQ(reading->settings, kContent.settings);
}

TEST_F(BackupFileTest, ACollapsedAssistantTravelsAndOlderFilesReadAsOpen) {
  BackupContent content = kContent;
  content.settings.assistantCollapsed = true;
  const std::string text = backupJson(content, isoTimestamp(kNow), providerIds());
  // The closing braces in the searched text pin the flag as the last member of settings.
  EXPECT_NE(text.find("    \"assistantCollapsed\": true\n  }\n}"), std::string::npos) << text;
  const auto reading = read(text);
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->settings, content.settings);
  // An open assistant is not written at all, so the absence of the flag has to read as open.
  EXPECT_EQ(backupJson(kContent, isoTimestamp(kNow), providerIds()).find("assistantCollapsed"),
            std::string::npos);

  // The JSON value true collapses the assistant; the string "yes" does not. A top-level flag
  // counts when there is no settings object, but once there is one it is ignored, even if settings
  // lacks the flag. Of two equal names the last wins, and a flag nested in aiKeys is not found.
  const struct {
    const char* text;
    bool collapsed;
  } cases[] = {
      {R"({"settings":{"language":"en"}})", false},
      {R"({"settings":{"assistantCollapsed":true}})", true},
      {R"({"assistantCollapsed":true})", true},
      {R"({"settings":{"assistantCollapsed":"yes"}})", false},
      {R"({"settings":{"language":"en"},"assistantCollapsed":true})", false},
      {R"({"settings":{"assistantCollapsed":true,"assistantCollapsed":false}})", false},
      {R"({"settings":{"aiKeys":{"assistantCollapsed":true}}})", false},
  };
  for (const auto& c : cases) {
    const auto parsed = read(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->settings.assistantCollapsed, c.collapsed) << c.text;
  }
}

TEST_F(BackupFileTest, ChosenModelsAndBaseUrlsTravelAndOlderFilesReadWithout) {
  BackupContent content = kContent;
  // The custom entry comes first here but last in the file, after deepseek, as in aiKeys. openai
  // has no model and is left out, although aiKeys would list it.
  content.settings.aiModels = {{"custom", "qwen3:0.6b"}, {"deepseek", "deepseek-reasoner"}};
  content.settings.aiBaseUrls = {{"custom", "http://localhost:11434/v1"}};
  const std::string text = backupJson(content, isoTimestamp(kNow), providerIds());
  EXPECT_NE(text.find(R"(    "aiModels": {
      "deepseek": "deepseek-reasoner",
      "custom": "qwen3:0.6b"
    },
    "aiBaseUrls": {
      "custom": "http://localhost:11434/v1"
    }
  }
})"),
            std::string::npos)
      << text;
  const auto reading = read(text);
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->settings, content.settings);
  const std::string older = backupJson(kContent, isoTimestamp(kNow), providerIds());
  EXPECT_EQ(older.find("aiModels"), std::string::npos);
  EXPECT_EQ(older.find("aiBaseUrls"), std::string::npos);

  // Unknown providers and empty texts are dropped, and a list where an object belongs gives no
  // entries. A repeated aiModels object replaces the earlier one whole, so "first" for custom does
  // not survive beside "second" for openai. The names are not read inside aiKeys or data.
  const struct {
    const char* text;
    ProviderTexts models;
    ProviderTexts baseUrls;
  } cases[] = {
      {R"({"aiModels":{"custom":"m"},"aiBaseUrls":{"custom":"http://h/v1"}})",
       {{"custom", "m"}},
       {{"custom", "http://h/v1"}}},
      {R"({"settings":{"aiModels":{"nobody":"m","openai":""},"aiBaseUrls":[{"custom":"x"}]}})",
       {},
       {}},
      {R"({"aiModels":{"custom":"first"},"aiModels":{"openai":"second"}})",
       {{"openai", "second"}},
       {}},
      {R"({"aiKeys":{"aiModels":{"custom":"m"}},"data":{"aiBaseUrls":{"custom":"x"}}})", {}, {}},
  };
  for (const auto& c : cases) {
    const auto parsed = read(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->settings.aiModels, c.models) << c.text;
    EXPECT_EQ(parsed->settings.aiBaseUrls, c.baseUrls) << c.text;
  }
}

TEST_F(BackupFileTest, ReadsTheBareAndTheMixedShapes) {
  // A data object hides the records at the top level, and so does an empty data list; a number
  // such as 7 does not, so "top" is read. A settings object likewise hides the settings at the top
  // level: with "en" inside and "zh" outside, "en" is read.
  const struct {
    // A repeated name replaces its earlier value whole, even with one of another kind: tasks given
    // as lists, then 5, then [] reads as no tasks.
    std::string text;
    std::vector<std::string> taskTitles;
    std::vector<std::string> noteTitles;
    // An empty aiProvider here stands for "openai", which the loop below fills in. Language and
    // provider are matched with their case, so "EN" and "DeepSeek" leave the defaults, and a key
    // that is not a string is kept as its JSON text: 7 becomes "7".
    Settings settings;
  } cases[] = {
      {R"({"tasks":[{"title":"a","priority":"high"},{"title":"b","status":"completed"}]})",
       {"a", "b"},
       {},
       {}},
      {R"({"tasks":[{"title":"top"}],"notes":[{"title":"n"}],"language":"en",)"
       R"("aiProvider":"deepseek","aiKeys":{"openai":"k1","deepseek":7}})",
       {"top"},
       {"n"},
       {.language = "en",
        .aiProvider = "deepseek",
        .aiKeys = {{"openai", "k1"}, {"deepseek", "7"}}}},
      // Records from `data`, settings from the top level, where none are found.
      {R"({"data":{"tasks":[{"title":"inner"}]},"tasks":[{"title":"outer"}],)"
       R"("settings":"not an object"})",
       {"inner"},
       {},
       {}},
      {R"({"data":{"notes":[{"title":"n"}]},"settings":{"language":"en"},"language":"zh"})",
       {},
       {"n"},
       {.language = "en", .aiProvider = "openai", .aiKeys = {}}},
      {R"({"data":[],"tasks":[{"title":"outer"}],"aiKeys":["k"],"language":"EN"})", {}, {}, {}},
      {R"({"tasks":{"title":"not a list"},"aiProvider":"DeepSeek"})", {}, {}, {}},
      // The last of equal names wins, as it does for any object read whole.
      {R"({"tasks":[{"title":"first"}],"tasks":[{"title":"second"}],"tasks":5,"tasks":[]})",
       {},
       {},
       {}},
      {R"({"tasks":[{"title":"first"}],"tasks":[{"title":"second"}]})", {"second"}, {}, {}},
      {R"({"data":{"tasks":[{"title":"in"}]},"data":7,"tasks":[{"title":"top"}]})",
       {"top"},
       {},
       {}},
      {R"({"settings":{"language":"en"},"settings":{"aiProvider":"deepseek"},"language":"en",)"
       R"("aiKeys":{"openai":"a","openai":{"x":[1]},"deepseek":"d"},"aiKeys":{"openai":"b"}})",
       {},
       {},
       {.language = "zh", .aiProvider = "deepseek", .aiKeys = {}}},
      {R"({"language":"en","aiKeys":{"openai":"a","openai":{"x":[1]},"deepseek":"d"}})",
       {},
       {},
       {.language = "en",
        .aiProvider = "openai",
        .aiKeys = {{"openai", R"({"x":[1]})"}, {"deepseek", "d"}}}},
      // Names that only look like a backup's, deeper down, are not read.
      {R"({"other":{"tasks":[{"title":"no"}],"language":"en","data":{"tasks":[{}]}},)"
       R"("notes":[{"title":"n","tag":{"tasks":[{"title":"no"}]}}],"settings":[{"language":"en"}]})",
       {},
       {"n"},
       {}},
      {"{}", {}, {}, {}},
      {"[]", {}, {}, {}},
      {R"([{"title":"a list of tasks is no backup"}])", {}, {}, {}},
  };
  for (const auto& [text, taskTitles, noteTitles, settings] : cases) {
    const auto reading = read(text);
    ASSERT_TRUE(reading) << text;
    std::vector<std::string> tasks, notes;
    for (const Task& task : reading->data.tasks) tasks.push_back(task.title);
    for (const Note& note : reading->data.notes) notes.push_back(note.title);
    EXPECT_EQ(tasks, taskTitles) << text;
    EXPECT_EQ(notes, noteTitles) << text;
    Settings expected = settings;
    if (expected.aiProvider.empty()) expected.aiProvider = "openai";  // none named: the first
    EXPECT_EQ(reading->settings, expected) << text;
  }
}

TEST_F(BackupFileTest, ImportedRecordsGoThroughTheLenientNormalisation) {
  // Priority and status match regardless of case. The first task has no id or createdAt, so both
  // are made up, the time from the fixed clock.
  const auto reading = read(R"({"tasks":[{"title":" a ","priority":"HIGH","status":"In Progress"},)"
                            R"({"id":"task_x","status":"COMPLETED","createdAt":"c"}]})");
  ASSERT_EQ(reading->data.tasks.size(), 2u);
  const Task& first = reading->data.tasks[0];
  EXPECT_EQ(first.title, "a");
  EXPECT_EQ(first.priority, "High");
  EXPECT_EQ(first.status, "In Progress");
  EXPECT_TRUE(first.id.starts_with("task_"));
  EXPECT_EQ(first.createdAt, isoTimestamp(kNow));
  const Task& second = reading->data.tasks[1];
  EXPECT_EQ(second.id, "task_x");
  EXPECT_EQ(second.status, "Done");
  // A given createdAt is kept as it stands, even when it is no date.
  EXPECT_EQ(second.createdAt, "c");
}

TEST_F(BackupFileTest, ANumberBeyondRangeReadsAsAValueOfTheWrongKind) {
  // A whole number of 401 digits, beyond the largest double (about 1.8e308) just like 1e400.
  const std::string huge = "1" + std::string(400, '0');
  const auto reading = read(
      R"({"tasks":[{"title":1e400,"priority":-1E+400,"done":)" + huge +
      R"(,"dueDate":1e-400},{"title":"kept","tag":12.5e-1}],"language":"en","aiKeys":{"openai":1e400}})");
  ASSERT_TRUE(reading);
  ASSERT_EQ(reading->data.tasks.size(), 2u);
  // The out-of-range values leave their fields at the defaults instead of failing the file, and
  // what follows is still read: the second task, whose 12.5e-1 becomes "1.25", and the language.
  const Task& odd = reading->data.tasks[0];
  EXPECT_EQ(odd.title, "");
  EXPECT_EQ(odd.priority, "Medium");
  EXPECT_EQ(odd.status, "Open");
  EXPECT_EQ(odd.dueDate, "");
  EXPECT_EQ(reading->data.tasks[1].title, "kept");
  EXPECT_EQ(reading->data.tasks[1].tag, "1.25");
  EXPECT_EQ(reading->settings.language, "en");
  EXPECT_EQ(reading->settings.aiKeys.of("openai"), "");

  // Only numbers are forgiven, never a malformed one.
  for (const char* text : {R"({"tasks":[1e400.5]})", R"({"tasks":[01e400]})", R"({"a":1e})"}) {
    // These break the number grammar itself: a fraction after the exponent, a leading zero and an
    // exponent without digits.
    EXPECT_EQ(failure(text), ErrorOrigin::json) << text;
  }
}

TEST_F(BackupFileTest, RefusesTextThatIsNotJsonOrNotAnObject) {
  // Valid JSON, but a bare value; an array at the top level is not refused and reads as empty, as
  // the shape cases show.
  for (const char* text : {"5", "\"text\"", "true", "null"}) {
    EXPECT_EQ(failure(text), ErrorOrigin::backup) << text;
  }
  for (const char* text : {"", "{", "{\"tasks\":[1,]}", "tasks: []"}) {
    const auto reading = read(text);
    ASSERT_FALSE(reading) << text;
    EXPECT_EQ(reading.error().origin, ErrorOrigin::json) << text;
    const std::string& message = reading.error().message;
    EXPECT_FALSE(message.empty()) << text;
    // The JSON library starts its messages with this prefix, which has to be cut off before the
    // message is passed on.
    EXPECT_FALSE(message.starts_with("[json.exception")) << message;
  }
  // The position is kept: after the single character "{" the input ends at column 2.
  EXPECT_EQ(read("{").error().message,
            "Parse error at line 1, column 2: syntax error while parsing object key - unexpected "
            "end of input; expected string literal");
}

}  // namespace
}  // namespace tessellon

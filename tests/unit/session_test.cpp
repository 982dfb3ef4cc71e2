#include "support/memory_downloads.hpp"
#include "support/scripted_http_client.hpp"
#include "session/session.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "assistant/providers.hpp"
#include "platform/icu_locale_services.hpp"
#include "platform/memory_credential_store.hpp"
#include "platform/sqlite_key_value_store.hpp"
#include "support/fixed_clock.hpp"
#include "support/manual_scheduler.hpp"

namespace tessellon {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

constexpr std::int64_t kNoon = 1765627629000;  // 2025-12-13T12:07:09Z

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("session_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    store_ = std::make_unique<SqliteKeyValueStore>(folder_ / "workspace.sqlite3");
    startSession();
  }
  void startSession() {
    session_.reset();
    session_ = std::make_unique<Session>(
        SessionPorts{*store_, credentials_, clock_, random_, scheduler_, locale_, http_, downloads_, endpoints_},
        [this](std::string message) { sent_.push_back(Json::parse(message)); });
  }
  void TearDown() override {
    session_.reset();
    store_.reset();
    std::filesystem::remove_all(folder_);
  }

  Json receive(const std::string& message) { return Json::parse(session_->receive(message)); }
  Json command(const std::string& name, Json args = Json::object()) {
    return receive(Json{{"type", "command"}, {"name", name}, {"args", std::move(args)}}.dump());
  }
  void ready() {
    ASSERT_EQ(receive(R"({"type":"ready"})"), Json({{"ok", true}}));
  }
  // The regions of the one message sent since the last call.
  std::vector<std::string> patchedRegions() {
    std::vector<std::string> names;
    for (const Json& message : sent_) {
      for (const Json& patch : message["patches"]) names.push_back(patch["region"]);
    }
    return names;
  }
  std::string lastHtml(const std::string& region) {
    for (auto message = sent_.rbegin(); message != sent_.rend(); ++message) {
      for (const Json& patch : (*message)["patches"]) {
        if (patch["region"] == region) return patch["html"];
      }
    }
    return {};
  }

  std::filesystem::path folder_;
  std::unique_ptr<SqliteKeyValueStore> store_;
  MemoryCredentialStore credentials_;
  testing::FixedClock clock_{kNoon};
  testing::FixedRandom random_;
  testing::ManualScheduler scheduler_;
  IcuLocaleServices locale_;
  testing::ScriptedHttpClient http_;
  testing::MemoryDownloads downloads_;
  ProviderEndpoints endpoints_;
  std::vector<Json> sent_;
  std::unique_ptr<Session> session_;
};

TEST_F(SessionTest, ReadySendsTheWholeFrameInChineseAndWritesTheStartUpEntries) {
  ready();
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(patchedRegions(), std::vector<std::string>{"app"});
  const std::string html = lastHtml("app");
  EXPECT_NE(html.find("class=\"app-shell\""), std::string::npos);
  EXPECT_NE(html.find("任务、笔记、日历与 AI 协同工作"), std::string::npos);
  EXPECT_NE(html.find(">EN</button>"), std::string::npos);
  EXPECT_EQ(sent_[0]["effects"],
            Json::parse(R"([{"kind":"document","lang":"zh-CN","title":"Tessellon 汇流台"}])"));
  EXPECT_EQ(store_->read("tallyforge_state_v2"), R"({"tasks":[],"notes":[]})");
  EXPECT_EQ(store_->read("tallyforge_mvvm_settings_v1"), R"({"language":"zh","aiProvider":"openai"})");
}

TEST_F(SessionTest, LanguageSwitchSendsOnlyChangedRegionsAndStoresTheChoice) {
  ready();
  sent_.clear();
  EXPECT_EQ(command("toggleLanguage"), Json({{"ok", true}}));
  ASSERT_EQ(sent_.size(), 1u);
  // The clock travels inside the sidebar; nothing is sent twice.
  EXPECT_EQ(patchedRegions(),
            (std::vector<std::string>{"topbar", "sidebar", "workspace", "assistant"}));
  EXPECT_NE(lastHtml("topbar").find("Tasks, notes, calendar, and AI in one workspace."),
            std::string::npos);
  EXPECT_NE(lastHtml("topbar").find(">中文</button>"), std::string::npos);
  EXPECT_NE(lastHtml("sidebar").find("12/13/2025"), std::string::npos);
  EXPECT_EQ(sent_[0]["effects"],
            Json::parse(R"([{"kind":"document","lang":"en","title":"Tessellon 汇流台"}])"));
  EXPECT_EQ(store_->read("tallyforge_mvvm_settings_v1"), R"({"language":"en","aiProvider":"openai"})");
}

TEST_F(SessionTest, ChangingTheViewRedrawsOnlyTheNavigationAndTheWorkspace) {
  ready();
  sent_.clear();
  command("setView", {{"view", "notes"}});
  EXPECT_EQ(patchedRegions(), (std::vector<std::string>{"sidebar", "workspace"}));
  sent_.clear();
  command("setView", {{"view", "notes"}});
  EXPECT_TRUE(sent_.empty());
}

TEST_F(SessionTest, ClockTickSendsTheClockAloneAndOnlyWhenItsTextChanged) {
  ready();
  sent_.clear();
  scheduler_.advance(1000ms);  // the instant did not move: same text, nothing to send
  EXPECT_TRUE(sent_.empty());
  clock_.advance(1000);
  scheduler_.advance(1000ms);
  EXPECT_EQ(patchedRegions(), std::vector<std::string>{"clock"});
  EXPECT_NE(lastHtml("clock").find("2025/12/13"), std::string::npos);
}

TEST_F(SessionTest, NothingIsSentBeforeThePageIsReady) {
  clock_.advance(1000);
  scheduler_.advance(5000ms);
  EXPECT_TRUE(sent_.empty());
  EXPECT_FALSE(store_->read("tallyforge_mvvm_settings_v1").has_value());
}

TEST_F(SessionTest, MalformedMessagesAreRefusedAndChangeNothing) {
  ready();
  sent_.clear();
  const std::vector<std::string> refused{
      "not json",
      "[1,2]",
      R"({"name":"toggleLanguage"})",
      R"({"type":"teleport"})",
      R"({"type":"command","name":"noSuchCommand","args":{}})",
      R"({"type":"command","name":"toggleLanguage"})",
      R"({"type":"command","name":"toggleLanguage","args":[]})",
      R"({"type":"command","name":"toggleLanguage","args":{"extra":"1"}})",
      R"({"type":"command","name":"setView","args":{"view":"settings"}})",
      R"({"type":"command","name":"setView","args":{"view":3}})",
      R"({"type":"command","name":"setView","args":{}})",
      R"({"type":"command","name":7,"args":{}})",
      R"({"type":"answer","id":99,"value":true})",
      R"({"type":"answer","id":"1","value":true})",
      std::string(100000, '[') + std::string(100000, ']'),
  };
  for (const std::string& message : refused) {
    const Json answer = receive(message);
    EXPECT_EQ(answer["ok"], false) << message.substr(0, 80);
    EXPECT_TRUE(answer["error"].is_string()) << message.substr(0, 80);
  }
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(store_->read("tallyforge_mvvm_settings_v1"), R"({"language":"zh","aiProvider":"openai"})");
}

TEST_F(SessionTest, AReloadedPageGetsTheWholeFrameAgainWithoutNewStartUpWrites) {
  ready();
  command("toggleLanguage");
  store_->remove("tallyforge_state_v2");
  sent_.clear();
  ready();
  EXPECT_EQ(patchedRegions(), std::vector<std::string>{"app"});
  EXPECT_EQ(sent_[0]["effects"][0]["lang"], "en");
  EXPECT_FALSE(store_->read("tallyforge_state_v2").has_value());
}

TEST_F(SessionTest, SavingAKeyStoresItTrimmedAndTheFieldFollowsTheProvider) {
  ready();
  sent_.clear();
  command("setApiKeyInput", {{"value", "   "}});
  command("saveCurrentApiKey");
  EXPECT_EQ(sent_.back()["effects"],
            Json::parse(R"([{"kind":"alert","text":"请输入有效的 API Key。"}])"));
  EXPECT_FALSE(credentials_.read("openai").has_value());

  command("setApiKeyInput", {{"value", "  sk-test \n"}});
  command("saveCurrentApiKey");
  EXPECT_EQ(credentials_.read("openai"), "sk-test");
  EXPECT_NE(lastHtml("assistant").find("OpenAI API Key 已保存。"), std::string::npos);
  EXPECT_NE(lastHtml("assistant").find("value=\"sk-test\""), std::string::npos);

  command("setCurrentProvider", {{"value", "deepseek"}});
  EXPECT_NE(lastHtml("assistant").find("已切换到 DeepSeek。"), std::string::npos);
  EXPECT_NE(lastHtml("assistant").find("value=\"\""), std::string::npos);
  EXPECT_EQ(store_->read("tallyforge_mvvm_settings_v1"),
            R"({"language":"zh","aiProvider":"deepseek"})");
  EXPECT_EQ(receive(R"({"type":"command","name":"setCurrentProvider","args":{"value":"other"}})")["ok"],
            false);
}

TEST_F(SessionTest, AnImportAskedFirstThenADailyPlanFromTheProviderReachesTheOutputArea) {
  ready();
  const std::string backup =
      R"({"tasks":[{"id":"task_1","title":"Write <report>","status":"Open","priority":"high"}],)"
      R"("language":"en","aiKeys":{"openai":"sk-1"}})";
  command("importPersistedData", {{"name", "backup.json"}, {"text", backup}});
  ASSERT_EQ(sent_.back()["effects"][0]["kind"], "confirm");
  const auto question = sent_.back()["effects"][0]["id"].get<std::uint64_t>();
  sent_.clear();
  receive(Json{{"type", "answer"}, {"id", question}, {"value", true}}.dump());
  EXPECT_TRUE(sent_.empty());  // the file is read away from the UI thread
  scheduler_.advance(0ms);
  EXPECT_NE(lastHtml("assistant").find("Import completed."), std::string::npos);
  EXPECT_EQ(sent_.back()["effects"][0]["lang"], "en");
  EXPECT_EQ(credentials_.read("openai"), "sk-1");

  sent_.clear();
  command("runAIDailyPlan");
  ASSERT_EQ(http_.pendingCount(), 1u);
  EXPECT_EQ(http_.nextRequest().url, "https://api.openai.com/v1/chat/completions");
  EXPECT_NE(lastHtml("assistant").find("AI is generating your daily plan..."), std::string::npos);
  EXPECT_NE(lastHtml("assistant").find("data-on-click=\"runAIDailyPlan\" disabled"),
            std::string::npos);
  EXPECT_EQ(command("setAiPrompt", {{"value", "x"}})["ok"], false);  // refused while busy

  sent_.clear();
  http_.answer({200, R"({"choices":[{"message":{"content":"  1. <b>Write</b>\n2. Rest  "}}]})", ""});
  scheduler_.advance(0ms);  // the reply is drawn on the next turn of the loop
  EXPECT_NE(lastHtml("assistant").find("\n  1. &lt;b&gt;Write&lt;/b&gt;\n2. Rest  </pre>"),
            std::string::npos);
  EXPECT_NE(lastHtml("assistant").find("Daily plan generated."), std::string::npos);
  EXPECT_EQ(lastHtml("assistant").find("disabled"), std::string::npos);
}

TEST_F(SessionTest, ExportWritesTheBackupAndADeclinedImportChangesNothing) {
  ready();
  command("exportPersistedData");
  ASSERT_EQ(downloads_.files.count("tallyforge-backup-2025-12-13.json"), 1u);
  EXPECT_EQ(Json::parse(downloads_.files.begin()->second)["version"], "tallyforge-export-v1");
  EXPECT_NE(lastHtml("assistant").find("已导出：tallyforge-backup-2025-12-13.json"),
            std::string::npos);

  downloads_.failing = true;
  command("exportPersistedData");
  EXPECT_NE(lastHtml("assistant").find("导出失败"), std::string::npos);

  command("importPersistedData", {{"name", "b.json"}, {"text", R"({"language":"en"})"}});
  const auto question = sent_.back()["effects"][0]["id"].get<std::uint64_t>();
  sent_.clear();
  receive(Json{{"type", "answer"}, {"id", question}, {"value", false}}.dump());
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(store_->read("tallyforge_mvvm_settings_v1"), R"({"language":"zh","aiProvider":"openai"})");
}

TEST_F(SessionTest, AtMidnightTheOverdueCountIsRedrawnWithoutACommand) {
  store_->write("tallyforge_state_v2",
                R"({"tasks":[{"id":"t","title":"Due","dueDate":"2025-12-13"}],"notes":[]})");
  clock_.set(1765670370000);  // 2025-12-13T23:59:30Z
  startSession();
  ready();
  const std::string overdue = "<span>已逾期</span><strong>";
  EXPECT_NE(lastHtml("app").find(overdue + "0<"), std::string::npos);
  sent_.clear();
  clock_.advance(30'000);
  scheduler_.advance(30s);
  EXPECT_NE(lastHtml("sidebar").find(overdue + "1<"), std::string::npos) << lastHtml("sidebar");
}

TEST_F(SessionTest, TheClockTimerStopsWithTheSession) {
  EXPECT_EQ(scheduler_.activeTimers(), 2u) << "the frame's clock and the view-model's date";
  session_.reset();
  EXPECT_EQ(scheduler_.activeTimers(), 0u);
}

}  // namespace
}  // namespace tessellon

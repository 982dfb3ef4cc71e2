#include "support/memory_downloads.hpp"
#include "support/memory_snapshot_folder.hpp"
#include "support/recording_file_manager.hpp"
#include "support/scripted_http_client.hpp"
#include "session/session.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "assistant/providers.hpp"
#include "platform/folder_downloads.hpp"
#include "platform/icu_locale_services.hpp"
#include "platform/memory_credential_store.hpp"
#include "platform/sqlite_key_value_store.hpp"
#include "records/workspace_storage.hpp"
#include "session/message_limit.hpp"
#include "support/fixed_clock.hpp"
#include "support/manual_scheduler.hpp"

namespace tessellon {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Counted in milliseconds, so adding 1000 moves the clock by one second.
constexpr std::int64_t kNoon = 1765627629000;  // 2025-12-13T12:07:09Z

// Owns the ports and lends them to the session by reference, so a port must outlive the session
// that uses it. Tests look straight into the ports to see what was stored, requested or
// downloaded.
class SessionTest : public ::testing::Test {
 protected:
  // The test's name is part of the folder's name, which keeps two tests of this class from opening
  // the same database.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("session_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left its database here, and its entries would be loaded as
    // if this test had stored them.
    std::filesystem::remove_all(folder_);
    store_ = std::make_unique<SqliteKeyValueStore>(folder_ / "workspace.sqlite3");
    startSession();
  }
  // Also called by tests in the middle, to make a session that loads what they wrote into the
  // store. The messages in sent_ stay, so a test that counts them has to allow for those of the
  // session before.
  void startSession() {
    // Dropped first because make_unique would otherwise build the new session while the old one
    // still lived, with the timers of both on the one scheduler.
    session_.reset();
    session_ = std::make_unique<Session>(
        SessionPorts{*store_, credentials_, clock_, random_, scheduler_, locale_, http_, *downloadsPort_,
                     endpoints_, fileManager_, snapshots_},
        [this](std::string message) { sent_.push_back(Json::parse(message)); });
  }
  // The order matters: the session uses the store, and the store must close its file before the
  // folder is deleted.
  void TearDown() override {
    session_.reset();
    store_.reset();
    std::filesystem::remove_all(folder_);
  }

  // Gives the direct reply, which says whether the message was taken. What the session draws as a
  // result arrives in sent_ instead. A reply that is not JSON throws and fails the test.
  Json receive(const std::string& message) { return Json::parse(session_->receive(message)); }
  // The arguments default to an empty object because a command without args is refused, even one
  // that takes none.
  Json command(const std::string& name, Json args = Json::object()) {
    return receive(Json{{"type", "command"}, {"name", name}, {"args", std::move(args)}}.dump());
  }
  // A command from a field the user types in, which the page names.
  Json typed(const std::string& name, Json args, const std::string& field) {
    // The source tells the session that this field already shows the text, so it need not be sent
    // back. The same command without a source, as command() sends it, has the region drawn again.
    return receive(
        Json{{"type", "command"}, {"name", name}, {"args", std::move(args)}, {"source", field}}.dump());
  }
  // Looks from the newest message back, so an older drawing of the region is found when the last
  // step did not send one. Gives JSON null when no message held has the region.
  Json lastPatch(const std::string& region) {
    for (auto message = sent_.rbegin(); message != sent_.rend(); ++message) {
      for (const Json& patch : (*message)["patches"]) {
        if (patch["region"] == region) return patch;
      }
    }
    return Json();
  }
  // Returns void because ASSERT_EQ can leave only such a function. A second call in one test plays
  // a page that was loaded again.
  void ready() {
    ASSERT_EQ(receive(R"({"type":"ready"})"), Json({{"ok", true}}));
  }
  // The regions of the one message sent since the last call.
  std::vector<std::string> patchedRegions() {
    // Collects from all the messages held, in the order sent, and removes none of them. A test
    // therefore clears sent_ before the step it wants to measure.
    std::vector<std::string> names;
    for (const Json& message : sent_) {
      for (const Json& patch : message["patches"]) names.push_back(patch["region"]);
    }
    return names;
  }
  // Needs a last message with at least one effect, since back() on an empty list is undefined. An
  // id must be taken from here before sent_ is cleared.
  Json lastEffect() { return sent_.back()["effects"].back(); }
  Json answer(const Json& id, Json value) {
    return receive(Json{{"type", "answer"}, {"id", id}, {"value", std::move(value)}}.dump());
  }
  // The contents go in by a call of their own, under the id of the readFile effect. A FileReading
  // is made from the text, or from an Error when the reading failed.
  Json receiveFile(const Json& id, FileReading file) {
    return Json::parse(session_->receiveFile(id.get<std::uint64_t>(), std::move(file)));
  }
  // Chooses a backup file, confirms, and sends its bytes when asked for them.
  void importBackup(std::string backup) {
    // An import takes three steps, and lastEffect() means something else at each: first the id of
    // the question, then, after the yes, the id of the request for the file. The last advance runs
    // the reading of the text, which is put off to a later turn; without it nothing would be
    // imported yet.
    command("importPersistedData", {{"file", 1}, {"name", "backup.json"}, {"size", backup.size()}});
    answer(lastEffect()["id"], true);
    receiveFile(lastEffect()["id"], std::move(backup));
    scheduler_.advance(0ms);
  }
  // Finds a region only where it was sent as a patch of its own. After ready there is one patch,
  // app, so a search for topbar gives an empty string although the page shows a top bar.
  std::string lastHtml(const std::string& region) {
    for (auto message = sent_.rbegin(); message != sent_.rend(); ++message) {
      for (const Json& patch : (*message)["patches"]) {
        if (patch["region"] == region) return patch["html"];
      }
    }
    return {};
  }

  std::filesystem::path folder_;
  // Held by pointer so that TearDown can close the database while the fixture still exists.
  std::unique_ptr<SqliteKeyValueStore> store_;
  MemoryCredentialStore credentials_;
  // Stands still until a test moves it. Advancing scheduler_ fires timers but does not change this
  // time, so a test in which time passes has to move both.
  testing::FixedClock clock_{kNoon};
  testing::FixedRandom random_;
  testing::ManualScheduler scheduler_;
  IcuLocaleServices locale_;
  testing::ScriptedHttpClient http_;
  testing::MemoryDownloads downloads_;
  testing::RecordingFileManager fileManager_;
  testing::MemorySnapshotFolder snapshots_;
  // Read when a session is started. A test that wants another download folder sets this first and
  // then calls startSession().
  Downloads* downloadsPort_ = &downloads_;
  ProviderEndpoints endpoints_;
  // Parsed messages, oldest first. Some tests use its size as the number of messages the page has
  // taken, which holds only while nothing has been cleared.
  std::vector<Json> sent_;
  // Declared last and so destroyed first, before the ports it refers to.
  std::unique_ptr<Session> session_;
};

// The store begins empty, so the texts read at the end are the defaults that ready wrote: no
// tasks, no notes, Chinese, and openai as provider. The language button names the language it
// switches to, which is why a Chinese page shows EN.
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

// The new language is in the store as soon as the command returns, with no advance of the
// scheduler. The stored value is what a later start would read.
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
  // Choosing the view already shown changes nothing, so not even an empty message goes out.
  command("setView", {{"view", "notes"}});
  EXPECT_TRUE(sent_.empty());
}

// The first message carries the shown view's rows alone; the other views' rows follow once the
// window has had time to be drawn, so that a first switch to them finds them in the page.
TEST_F(SessionTest, TheOtherViewsRowsFollowTheFirstFrameAndASwitchThenSendsNone) {
  // The entry goes into the store behind the back of the running session, so a new one is started
  // to load it.
  ASSERT_TRUE(store_->write(
      "tallyforge_state_v2",
      R"({"tasks":[{"id":"t","title":"Due","dueDate":"2025-12-13"}],"notes":[{"id":"n","content":"Note"}]})"));
  startSession();
  const auto listsIn = [](const Json& message) {
    std::vector<std::string> lists;
    for (const Json& list : message["rows"]) lists.push_back(list["list"]);
    return lists;
  };
  ready();
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(listsIn(sent_[0]), std::vector<std::string>{"task-rows"});

  sent_.clear();
  // The rows are due after 1500 ms: 1400 pass in silence and the next 100 bring them. A clock tick
  // falls inside the first stretch too, and sends nothing because the clock has not moved.
  scheduler_.advance(1400ms);
  EXPECT_TRUE(sent_.empty());
  scheduler_.advance(100ms);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(listsIn(sent_[0]),
            (std::vector<std::string>{"note-rows", "calendar-weeks", "calendar-day-tasks"}));
  EXPECT_EQ(patchedRegions(), std::vector<std::string>{});

  // Every switch still sends its one message, for the regions that change, but with an empty list
  // of rows, since the page holds them all by now. The round ends at tasks, the view it began
  // with.
  for (const char* view : {"notes", "calendar", "tasks"}) {
    sent_.clear();
    command("setView", {{"view", view}});
    ASSERT_EQ(sent_.size(), 1u) << view;
    EXPECT_EQ(sent_[0]["rows"], Json::array()) << view;
  }
  sent_.clear();
  scheduler_.advance(5s);
  EXPECT_TRUE(sent_.empty()) << "sent once";
}

TEST_F(SessionTest, ClockTickSendsTheClockAloneAndOnlyWhenItsTextChanged) {
  ready();
  sent_.clear();
  scheduler_.advance(1000ms);  // the instant did not move: same text, nothing to send
  EXPECT_TRUE(sent_.empty());
  // The clock moves before the timer fires, because the tick compares the text for the present
  // time with the text last sent. Here the seconds go from 09 to 10.
  clock_.advance(1000);
  scheduler_.advance(1000ms);
  EXPECT_EQ(patchedRegions(), std::vector<std::string>{"clock"});
  EXPECT_NE(lastHtml("clock").find("2025/12/13"), std::string::npos);
}

TEST_F(SessionTest, NothingIsSentBeforeThePageIsReady) {
  // Both clock and timers move, so a tick has a new text it could send; the silence comes from the
  // page not being ready. The settings entry is absent because the start-up writes wait for ready
  // as well.
  clock_.advance(1000);
  scheduler_.advance(5000ms);
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(store_->read("tallyforge_mvvm_settings_v1"), std::nullopt);
}

TEST_F(SessionTest, MalformedMessagesAreRefusedAndChangeNothing) {
  ready();
  sent_.clear();
  // Most rows break one rule of the message's form: not an object, no known type, no such command,
  // arguments absent, surplus or of the wrong kind, an id that no question has. The last one nests
  // 100000 lists, which must end in a refusal and not in an exhausted stack.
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
    // The text printed with a failure is cut to 80 bytes because one message is 200000 long.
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
  // With the entry taken away, a second start-up write would be seen, as it would bring the entry
  // back. The language of the session lives on through the reload.
  ASSERT_TRUE(store_->remove("tallyforge_state_v2"));
  sent_.clear();
  ready();
  EXPECT_EQ(patchedRegions(), std::vector<std::string>{"app"});
  EXPECT_EQ(sent_[0]["effects"][0]["lang"], "en");
  EXPECT_EQ(store_->read("tallyforge_state_v2"), std::nullopt);
}

// A blank key is empty once trimmed, so it raises an alert and the key store is not touched. The
// field shows the key of the chosen provider: after the switch to DeepSeek, which has none, it is
// empty.
TEST_F(SessionTest, SavingAKeyStoresItTrimmedAndTheFieldFollowsTheProvider) {
  ready();
  sent_.clear();
  command("setApiKeyInput", {{"value", "   "}});
  command("saveCurrentApiKey");
  EXPECT_EQ(sent_.back()["effects"],
            Json::parse(R"([{"kind":"alert","text":"请输入有效的 API Key。","dismiss":"确定"}])"));
  EXPECT_EQ(credentials_.read("openai"), std::nullopt);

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
  // Sent as raw text; a provider outside the known ones is refused.
  EXPECT_EQ(receive(R"({"type":"command","name":"setCurrentProvider","args":{"value":"other"}})")["ok"],
            false);
}

TEST_F(SessionTest, AnImportAskedFirstThenADailyPlanFromTheProviderReachesTheOutputArea) {
  ready();
  // Language and keys stand at the top level of this backup, while a later test puts the keys
  // under settings; the import reads both forms. The title holds angle brackets, and there is no
  // list of notes.
  const std::string backup =
      R"({"tasks":[{"id":"task_1","title":"Write <report>","status":"Open","priority":"high"}],)"
      R"("language":"en","aiKeys":{"openai":"sk-1"}})";
  command("importPersistedData", {{"file", 1}, {"name", "backup.json"}, {"size", backup.size()}});
  ASSERT_EQ(lastEffect()["kind"], "confirm");
  EXPECT_EQ(lastEffect()["text"], "导入会覆盖当前任务、笔记和设置，是否继续？");
  EXPECT_EQ(lastEffect()["accept"], "导入");
  EXPECT_EQ(lastEffect()["cancel"], "取消");
  answer(lastEffect()["id"], true);
  ASSERT_EQ(lastEffect()["kind"], "readFile");
  EXPECT_EQ(lastEffect()["file"], 1);
  // Copied now, because the next line empties the list the id is read from.
  const auto read = lastEffect()["id"];
  sent_.clear();
  EXPECT_EQ(receiveFile(read, backup), Json({{"ok", true}}));
  EXPECT_TRUE(sent_.empty());  // the text is read away from the UI thread
  scheduler_.advance(0ms);
  EXPECT_NE(lastHtml("assistant").find("Import completed."), std::string::npos);
  // The import brings English with it, so the notice of its own success and the texts after it are
  // in English.
  EXPECT_EQ(sent_.back()["effects"][0]["lang"], "en");
  EXPECT_EQ(credentials_.read("openai"), "sk-1");

  sent_.clear();
  // The request stays open until the test answers it, which gives time to look at the busy state:
  // the button is disabled and a change of the prompt is refused.
  command("runAIDailyPlan");
  ASSERT_EQ(http_.pendingCount(), 1u);
  EXPECT_EQ(http_.nextRequest().url, "https://api.openai.com/v1/chat/completions");
  EXPECT_NE(lastHtml("assistant").find("AI is generating your daily plan..."), std::string::npos);
  EXPECT_NE(lastHtml("assistant").find("data-on-click=\"runAIDailyPlan\" disabled"),
            std::string::npos);
  EXPECT_EQ(command("setAiPrompt", {{"value", "x"}})["ok"], false);  // refused while busy

  sent_.clear();
  http_.answer(
      HttpResponse{200, R"({"choices":[{"message":{"content":"  1. <b>Write</b>\n2. Rest  "}}]})"});
  scheduler_.advance(0ms);  // the reply is drawn on the next turn of the loop
  // The model's text is escaped, so its bold tags show as characters and do not become markup. Its
  // spaces at both ends are kept.
  EXPECT_NE(lastHtml("assistant").find("\n  1. &lt;b&gt;Write&lt;/b&gt;\n2. Rest  </pre>"),
            std::string::npos);
  EXPECT_NE(lastHtml("assistant").find("Daily plan generated."), std::string::npos);
  EXPECT_EQ(lastHtml("assistant").find("disabled"), std::string::npos);
}

TEST_F(SessionTest, ExportWritesTheBackupAndADeclinedImportChangesNothing) {
  ready();
  command("exportPersistedData");
  // The file's name carries the date of the fixed clock.
  ASSERT_EQ(downloads_.files.count("tallyforge-backup-2025-12-13.json"), 1u);
  EXPECT_EQ(Json::parse(downloads_.files.begin()->second)["version"], "tallyforge-export-v1");
  EXPECT_NE(lastHtml("assistant").find("已导出：tallyforge-backup-2025-12-13.json"),
            std::string::npos);

  // The failing download reports its own text, and that follows the colon of the status line.
  downloads_.failing = true;
  command("exportPersistedData");
  EXPECT_NE(lastHtml("assistant").find("导出失败：failing"), std::string::npos);

  command("importPersistedData", {{"file", 1}, {"name", "b.json"}, {"size", 17}});
  // Kept because the effect is gone once sent_ is cleared. Declining then sends no message at all.
  const auto question = lastEffect()["id"];
  sent_.clear();
  answer(question, false);
  EXPECT_TRUE(sent_.empty());  // not even asked to read the file
  EXPECT_EQ(store_->read("tallyforge_mvvm_settings_v1"), R"({"language":"zh","aiProvider":"openai"})");
}

TEST_F(SessionTest, AFailedExportSaysWhyInTheInterfacesLanguage) {
  // The cause chooses the sentence, and the error's message is added as detail. The I/O error has
  // no sentence of its own, so the detail follows the colon directly.
  struct Case {
    std::errc cause;
    const char* zh;
    const char* en;
  };
  const Case cases[] = {
      {std::errc::no_space_on_device, "导出失败：磁盘已满（/d/b.json: full）。",
       "Export failed: the disk is full (/d/b.json: full)."},
      {std::errc::permission_denied, "导出失败：没有写入下载文件夹的权限（/d/b.json: full）。",
       "Export failed: no permission to write to the download folder (/d/b.json: full)."},
      {std::errc::io_error, "导出失败：/d/b.json: full", "Export failed: /d/b.json: full"},
  };
  ready();
  downloads_.failing = true;
  for (const Case& c : cases) {
    downloads_.failure = Error{ErrorOrigin::file, "/d/b.json: full", std::make_error_code(c.cause)};
    command("exportPersistedData");
    EXPECT_NE(lastHtml("assistant").find(c.zh), std::string::npos) << c.zh;
    // Switched here and back again at the end of the round, so each case starts in Chinese.
    command("toggleLanguage");
    command("exportPersistedData");
    EXPECT_NE(lastHtml("assistant").find(c.en), std::string::npos) << c.en;
    command("toggleLanguage");
  }

  // A real download folder that cannot be made: a file stands where a folder would be.
  std::filesystem::create_directories(folder_);
  std::ofstream(folder_ / "not-a-folder") << "x";
  FolderDownloads blocked(folder_ / "not-a-folder" / "Downloads");
  // Set before the new session is started, since the port is handed over at that moment.
  downloadsPort_ = &blocked;
  startSession();
  ready();
  command("exportPersistedData");
  const std::string status = lastHtml("assistant");
  EXPECT_NE(status.find("导出失败：下载文件夹不存在或不是文件夹（"), std::string::npos) << status;
  EXPECT_NE(status.find("not-a-folder/Downloads: Not a directory"), std::string::npos) << status;
  // The folder object is local to this test and is gone before TearDown runs, so the session that
  // refers to it has to end here.
  session_.reset();
}

// An import merges keys and does not replace the set. An empty text counts as no key, so openai
// keeps sk-mine, while deepseek, which had none, takes the key from the file.
TEST_F(SessionTest, AnImportedBackupWithoutKeysLeavesTheStoredKeys) {
  ready();
  command("setApiKeyInput", {{"value", "sk-mine"}});
  command("saveCurrentApiKey");
  ASSERT_EQ(credentials_.read("openai"), "sk-mine");
  // Keys removed before sharing, or never there; a key the file does hold replaces the stored one.
  importBackup(R"({"settings":{"aiKeys":{"openai":"","deepseek":"sk-theirs"}}})");
  EXPECT_EQ(credentials_.read("openai"), "sk-mine");
  EXPECT_EQ(credentials_.read("deepseek"), "sk-theirs");
  // Without any keys in the file, both stored ones stay. The field is checked too, as it has to
  // show the kept key after the import.
  importBackup(R"({"tasks":[]})");
  EXPECT_EQ(credentials_.read("openai"), "sk-mine");
  EXPECT_EQ(credentials_.read("deepseek"), "sk-theirs");
  EXPECT_NE(lastHtml("assistant").find(R"(value="sk-mine")"), std::string::npos);
  importBackup(R"({"aiKeys":{"openai":"sk-new"}})");
  EXPECT_EQ(credentials_.read("openai"), "sk-new");
}

TEST_F(SessionTest, EachTableRedrawsOnlyForWhatItShowsAndNeverForADialogsDraft) {
  ready();
  // Both tasks have the id task_1, so the id alone cannot name a row. The first row's key is the
  // id itself, and the second's has #2 added.
  const std::string backup =
      R"({"tasks":[{"id":"task_1","title":"Write","status":"In Progress"},)"
      R"({"id":"task_1","title":"Twin"}],"notes":[{"id":"note_1","content":"a\n b"}],)"
      R"("language":"en","aiKeys":{"openai":"sk-1"}})";
  importBackup(backup);
  // Counts over everything sent since the last clear, so it also holds when a step sends several
  // messages.
  const auto notSent = [this](std::initializer_list<const char*> regions) {
    const std::vector<std::string> sent = patchedRegions();
    for (const char* region : regions) {
      EXPECT_EQ(std::count(sent.begin(), sent.end(), region), 0) << region;
    }
  };

  sent_.clear();
  command("toggleTaskDone", {{"id", "task_1"}, {"value", "on"}, {"checked", true}});
  // The counts change, and the two rows with that id are drawn again in place, each by its key.
  // Undo names the tick now, and the import's notice goes: its Undo would undo the tick.
  EXPECT_EQ(patchedRegions(), (std::vector<std::string>{"topbar", "sidebar", "notice"}));
  ASSERT_EQ(sent_.size(), 1u);
  ASSERT_EQ(sent_[0]["rows"].size(), 1u);
  const Json& rows = sent_[0]["rows"][0];
  EXPECT_EQ(rows["list"], "task-rows");
  EXPECT_EQ(rows["remove"], Json::array());
  ASSERT_EQ(rows["put"].size(), 2u);
  EXPECT_EQ(rows["put"][0]["key"], "task_1#2");
  EXPECT_EQ(rows["put"][1]["key"], "task_1");
  // A before member would give the row a new place. Without one, the row is drawn again where it
  // stands.
  for (const Json& put : rows["put"]) EXPECT_FALSE(put.contains("before"));
  // Copied, because it is used after sent_ has been cleared, when the reference above no longer
  // points to anything.
  const std::string twinRow = rows["put"][0]["html"];
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // markup begins with the given text. The task has no priority in the backup and is drawn as
  // medium.
  EXPECT_EQ(rows["put"][1]["html"].get<std::string>().rfind(
                R"(<tr class="task-row priority-medium done-row" data-key="task_1" )"
                R"(data-args="{&quot;id&quot;:&quot;task_1&quot;}" tabindex="0">)", 0),
            0u);

  // The order counts for a later check: the task editor opened in the first round stays open, and
  // so it is among the regions the AI step redraws.
  for (const auto& [name, args] : std::initializer_list<std::pair<const char*, Json>>{
           {"setTaskModalOpen", {{"open", true}}},
           {"setTaskDraft", {{"field", "title"}, {"value", "typed"}}},
           {"setNoteDraft", {{"field", "content"}, {"value", "typed"}}},
           {"setFilterModalOpen", {{"open", true}}},
       }) {
    sent_.clear();
    EXPECT_EQ(command(name, args)["ok"], true) << name;
    notSent({"workspace", "task-pane", "note-pane"});
  }

  // The second row of the shared id asks about its own record.
  EXPECT_NE(twinRow.find(R"(data-args="{&quot;occurrence&quot;:2,&quot;list&quot;:&quot;tasks&quot;}")"),
            std::string::npos);
  sent_.clear();
  // The occurrence picks the second record with this id. The request proves it, as it holds Twin
  // and not Write.
  command("runAINextStep", {{"id", "task_1"}, {"occurrence", 2}, {"list", "tasks"}});
  // The task editor is still open from above, adding: its AI button is disabled too. The rows'
  // Next buttons follow the page-wide flag: no row travels.
  EXPECT_EQ(patchedRegions(), (std::vector<std::string>{"assistant", "task-editor"}));
  EXPECT_EQ(sent_.back()["rows"], Json::array());
  EXPECT_EQ(sent_.back()["flags"], Json({{"aiBusy", true}}));
  ASSERT_EQ(http_.pendingCount(), 1u);
  EXPECT_NE(http_.nextRequest().body.find("Twin"), std::string::npos);
  EXPECT_EQ(http_.nextRequest().body.find("Write"), std::string::npos);
}

// A long table travels as keys with the markup of its first rows; the page asks for the rest as
// it scrolls to them, and says where it is, which then decides whose markup a change sends.
TEST_F(SessionTest, ALongTableSendsTheRowsNearThePageAndTheRowsItAsksFor) {
  ready();
  Json tasks = Json::array();
  // The ids run from task_1000 to task_1299. Their equal length lets the comparison of texts
  // further down agree with the order of the numbers.
  for (int task = 0; task < 300; ++task) {
    tasks.push_back({{"id", "task_" + std::to_string(1000 + task)}, {"title", "T"}});
  }
  sent_.clear();
  importBackup(Json{{"tasks", tasks}}.dump());
  // Gives null when no message held has the list, which the tests for an object then catch.
  const auto taskRows = [this]() -> Json {
    for (const Json& message : sent_) {
      for (const Json& list : message["rows"]) {
        if (list["list"] == "task-rows") return list;
      }
    }
    return nullptr;
  };
  Json rows = taskRows();
  ASSERT_TRUE(rows.is_object());
  // All 300 keys are sent so that the page knows the length and order of the table, but just the
  // first 100 rows bring their markup.
  ASSERT_EQ(rows["put"].size(), 300u);
  std::size_t withMarkup = 0;
  for (const Json& put : rows["put"]) withMarkup += put.contains("html") ? 1 : 0;
  EXPECT_EQ(withMarkup, 100u);

  sent_.clear();
  // The key gone belongs to no row. It is passed over without an error, so three keys bring two
  // rows.
  EXPECT_EQ(receive(R"({"type":"rows","list":"task-rows","keys":["task_1299","task_1250","gone"]})"),
            Json({{"ok", true}}));
  rows = taskRows();
  ASSERT_EQ(rows["put"].size(), 2u);
  for (const Json& put : rows["put"]) {
    EXPECT_FALSE(put.contains("before"));
    EXPECT_NE(put["html"].get<std::string>().find(put["key"].get<std::string>()), std::string::npos);
  }

  // The page scrolled to the end: a search key that marks every row sends the rows there, and
  // has the page forget the first rows it holds.
  EXPECT_EQ(receive(R"({"type":"rows","list":"task-rows","keys":[],"near":[240,300]})"),
            Json({{"ok", true}}));
  sent_.clear();
  typed("setSearchQuery", {{"value", "t"}}, "search-input");
  rows = taskRows();
  ASSERT_TRUE(rows.is_object());
  // The page still holds the first 100 rows without marks. They are far from where it is now, so
  // it is told to drop them instead of getting them anew. The names run from the lower rows up,
  // which puts task_1000 last.
  EXPECT_EQ(rows["forget"].size(), 100u);
  EXPECT_EQ(rows["forget"].back(), "task_1000");
  ASSERT_EQ(rows["put"].size(), 60u);
  for (const Json& put : rows["put"]) {
    EXPECT_GE(put["key"].get<std::string>(), "task_1240");
    EXPECT_NE(put["html"].get<std::string>().find("<mark>T</mark>"), std::string::npos);
  }

  sent_.clear();
  // The refusals cover an unknown list, a key that is not text, no keys at all, and ranges with
  // one number, with the end before the start, below zero, or given as text.
  for (const char* refused : {R"({"type":"rows","list":"nothing","keys":[]})",
                              R"({"type":"rows","list":"task-rows","keys":[1]})",
                              R"({"type":"rows","list":"task-rows"})",
                              R"({"type":"rows","list":"task-rows","keys":[],"near":[5]})",
                              R"({"type":"rows","list":"task-rows","keys":[],"near":[9,5]})",
                              R"({"type":"rows","list":"task-rows","keys":[],"near":[-1,5]})",
                              R"({"type":"rows","list":"task-rows","keys":[],"near":"0,5"})"}) {
    EXPECT_TRUE(receive(refused).contains("error")) << refused;
  }
  EXPECT_TRUE(sent_.empty());
}

// A keystroke of a search draws again the rows whose marks it moves, and only those; the other
// kind's count and the calendar's dimmed chips follow.
TEST_F(SessionTest, ASearchRedrawsOnlyTheRowsWhoseMarksChange) {
  ready();
  importBackup(
      R"({"tasks":[{"id":"task_a","title":"report","dueDate":"2025-12-10"},)"
      R"({"id":"task_b","title":"report xo","dueDate":"2025-12-11"},)"
      R"({"id":"task_c","title":"gamma","dueDate":"2025-12-12"}],)"
      R"("notes":[{"id":"note_a","title":"Report notes"}],"language":"en"})");
  // Null means that the list was not sent. That is a different result from a list sent without
  // rows, and the checks on the hidden views depend on it.
  const auto listOps = [this](const char* list) -> Json {
    for (const Json& message : sent_) {
      for (const Json& ops : message["rows"]) {
        if (ops["list"] == list) return ops;
      }
    }
    return nullptr;
  };
  const auto putKeys = [](const Json& ops) {
    std::vector<std::string> keys;
    if (ops.is_object()) {
      for (const Json& put : ops["put"]) keys.push_back(put["key"]);
    }
    return keys;
  };

  sent_.clear();
  typed("setSearchQuery", {{"value", "report"}}, "search-input");
  // The third task does not match and is removed. The other two stay in place but gain a mark, so
  // their markup is sent, the lower row first.
  Json rows = listOps("task-rows");
  ASSERT_TRUE(rows.is_object());
  EXPECT_EQ(rows["remove"], Json::array({"task_c"}));
  EXPECT_EQ(putKeys(rows), (std::vector<std::string>{"task_b", "task_a"}));
  EXPECT_NE(rows["put"][1]["html"].get<std::string>().find("<td><mark>report</mark></td>"),
            std::string::npos);
  EXPECT_NE(lastHtml("search").find("1 note matches"), std::string::npos);
  // The field's own text is the page's: the header is not sent back.
  const std::vector<std::string> regions = patchedRegions();
  EXPECT_EQ(std::count(regions.begin(), regions.end(), "workspace"), 0);
  // The lists of the views not shown wait for their view.
  EXPECT_TRUE(listOps("calendar-weeks").is_null());
  EXPECT_TRUE(listOps("note-rows").is_null());

  sent_.clear();
  // The second word is the single letter o. In the first task it lies inside report, which is
  // marked already, so that row stays as it was. The second task has another o after the x and
  // gets a new mark.
  typed("setSearchQuery", {{"value", "report o"}}, "search-input");
  rows = listOps("task-rows");
  ASSERT_TRUE(rows.is_object());
  EXPECT_EQ(putKeys(rows), (std::vector<std::string>{"task_b"})) << "task_a's marks did not move";
  EXPECT_NE(rows["put"][0]["html"].get<std::string>().find("<mark>report</mark> x<mark>o</mark>"),
            std::string::npos);

  sent_.clear();
  command("setView", {{"view", "calendar"}});
  const Json weeks = listOps("calendar-weeks");
  ASSERT_TRUE(weeks.is_object());
  std::string markup;
  // A row may come as a key without markup, so its absence is read as an empty text.
  for (const Json& put : weeks["put"]) markup += put.value("html", "");
  // The calendar keeps a task that does not match and dims it, where the table removes it.
  EXPECT_NE(markup.find(R"(class="calendar-task medium dimmed" title="gamma")"), std::string::npos);
  EXPECT_NE(markup.find(R"(class="calendar-task medium" title="report xo")"), std::string::npos);
  EXPECT_TRUE(listOps("task-rows").is_null());

  sent_.clear();
  // The letter r lies within report as well, so the same tasks match as before and the calendar
  // has nothing to redraw.
  typed("setSearchQuery", {{"value", "report r"}}, "search-input");
  EXPECT_TRUE(listOps("calendar-weeks").is_null())
      << "no chip was dimmed or brightened: " << listOps("calendar-weeks").dump();

  // Back on the notes' view, its rows come with the marks of the query typed meanwhile.
  sent_.clear();
  command("setView", {{"view", "notes"}});
  // These rows were not sent while the query was typed. They are drawn for the first time here,
  // with the query as it now stands.
  const Json notes = listOps("note-rows");
  ASSERT_TRUE(notes.is_object());
  EXPECT_EQ(putKeys(notes), (std::vector<std::string>{"note_a"}));
  EXPECT_NE(notes["put"][0]["html"].get<std::string>().find("<mark>Report</mark> notes"),
            std::string::npos);
}

TEST_F(SessionTest, ADialogIsDrawnInItsSlotAloneAndTypingInItSendsNothingElse) {
  ready();
  // The slot is in the page from the beginning, empty, so opening a dialog can replace this one
  // element.
  EXPECT_NE(lastHtml("app").find(R"(<div class="dialog-slot" data-region="task-editor"></div>)"),
            std::string::npos);
  sent_.clear();
  command("handleAddByView");
  EXPECT_EQ(patchedRegions(), std::vector<std::string>{"task-editor"});
  EXPECT_NE(lastHtml("task-editor").find(R"(<h2 id="task-modal-title">新增任务</h2>)"),
            std::string::npos);
  sent_.clear();
  // Sent without a source, so the session does not take the text as already shown and draws the
  // editor again.
  command("setTaskDraft", {{"field", "title"}, {"value", "写"}});
  EXPECT_EQ(patchedRegions(), std::vector<std::string>{"task-editor"});
  EXPECT_NE(lastHtml("task-editor").find(R"(maxlength="120" required value="写")"),
            std::string::npos);
  sent_.clear();
  command("closeTaskEditor");
  EXPECT_EQ(lastHtml("task-editor"), R"(<div class="dialog-slot" data-region="task-editor"></div>)");
}

TEST_F(SessionTest, TypedTextIsNotSentBackAndATextTheProgramReplacesIsNamedInItsPatch) {
  ready();
  command("handleAddByView");
  sent_.clear();
  // The source of these three steps names the field typed in. The texts are taken over, and
  // nothing is sent for them.
  EXPECT_EQ(typed("setTaskDraft", {{"field", "title"}, {"value", "Pay <the> bill"}}, "task-title"),
            Json({{"ok", true}}));
  typed("setTaskDraft", {{"field", "tag"}, {"value", "home"}}, "task-tag");
  typed("setApiKeyInput", {{"value", "  sk-test \n"}}, "api-key-input");
  EXPECT_TRUE(sent_.empty());

  // Drawn again for another change, the editor holds the typed texts and names none replaced.
  command("setTaskDraft", {{"field", "priority"}, {"value", "High"}});
  // The change of priority names no field, so the editor is drawn again, and it carries the title
  // typed earlier, escaped.
  const Json editor = lastPatch("task-editor");
  EXPECT_NE(editor["html"].get<std::string>().find(R"(value="Pay &lt;the&gt; bill")"), std::string::npos);
  EXPECT_FALSE(editor.contains("replaced"));

  // The key is saved trimmed, and the field shows the saved key.
  sent_.clear();
  command("saveCurrentApiKey");
  // The field held the key with spaces and a line break, and the saved one is sk-test. Because the
  // two differ, the page must be told to overwrite what the user typed.
  EXPECT_EQ(lastPatch("assistant")["replaced"], Json::array({"api-key-input"}));
  // A new draft replaces what was typed in the editor.
  command("closeTaskEditor");
  sent_.clear();
  command("handleAddByView");
  // Named are the two fields that had been typed in. The priority was set without a source and is
  // not among them.
  EXPECT_EQ(lastPatch("task-editor")["replaced"], Json::array({"task-title", "task-tag"}));
}

TEST_F(SessionTest, TypingAQuickAddPhraseSendsOnlyItsChipsAndEnterAddsTheRowAndEmptiesIt) {
  ready();
  sent_.clear();
  // Typing and pressing Enter are different commands from the same field, so the name is left to
  // the caller.
  const auto typeQuickAdd = [this](const std::string& name, const std::string& value) {
    return typed(name, {{"place", "tasks"}, {"value", value}}, "quick-add-tasks-input");
  };
  typeQuickAdd("setQuickAddText", "Report");
  EXPECT_TRUE(sent_.empty()) << "the page shows the text already, and there is no chip";

  // The word fri is read as a day and gets a chip. The field is part of the region that is sent,
  // but its text is the user's own and so is not named as replaced.
  typeQuickAdd("setQuickAddText", "Report fri");
  EXPECT_EQ(patchedRegions(), std::vector<std::string>{"quick-add-tasks"});
  EXPECT_EQ(sent_.back()["rows"], Json::array());
  EXPECT_FALSE(lastPatch("quick-add-tasks").contains("replaced"));
  EXPECT_NE(lastHtml("quick-add-tasks").find(R"(data-args="{&quot;text&quot;:&quot;fri&quot;}")"),
            std::string::npos);

  sent_.clear();
  EXPECT_EQ(typeQuickAdd("addQuickTask", "Report fri #work"), Json({{"ok", true}}));
  // The empty field travels with the pane, which loses its empty state, and is named replaced.
  ASSERT_EQ(sent_.size(), 1u);
  // Collected from all the patches, so the check does not depend on which region carries the
  // field.
  Json replaced = Json::array();
  for (const Json& patch : sent_[0]["patches"]) {
    if (patch.contains("replaced")) replaced.insert(replaced.end(), patch["replaced"].begin(), patch["replaced"].end());
  }
  EXPECT_EQ(replaced, Json::array({"quick-add-tasks-input"}));
  EXPECT_NE(lastHtml("task-pane").find(R"(id="quick-add-tasks-input")"), std::string::npos);
  // The message may hold several lists. The result is compared with the end before it is used, as
  // there would be nothing to read there.
  const auto taskRows = std::find_if(sent_[0]["rows"].begin(), sent_[0]["rows"].end(),
                                     [](const Json& rows) { return rows["list"] == "task-rows"; });
  ASSERT_NE(taskRows, sent_[0]["rows"].end());
  ASSERT_EQ((*taskRows)["put"].size(), 1u);
  EXPECT_NE((*taskRows)["put"][0]["html"].get<std::string>().find("<td>work</td>"),
            std::string::npos);
}

// An AI reply may replace a field's text while the user's typing in it is on its way: text typed
// before the page took the replacement would undo it where the page does not show it.
TEST_F(SessionTest, TextTypedBeforeThePageTookAReplacementOfItIsRefused) {
  // The seen number is how many messages the page had taken when the user typed. The session
  // compares it with the message that last replaced the field.
  const auto typedSeen = [this](const std::string& value, std::size_t seen) {
    return receive(Json{{"type", "command"},
                        {"name", "setTaskDraft"},
                        {"args", {{"field", "title"}, {"value", value}}},
                        {"source", "task-title"},
                        {"seen", seen}}
                       .dump());
  };
  ready();
  command("handleAddByView");
  // Holds because nothing has been cleared and this test has had one session. The replacement sent
  // next therefore has the number beforeReply + 1.
  const std::size_t beforeReply = sent_.size();  // every message the page has taken
  EXPECT_EQ(typedSeen("mine", beforeReply), Json({{"ok", true}}));
  command("setTaskDraft", {{"draft",
                            {{"title", "theirs"}, {"tag", ""}, {"priority", "High"},
                             {"status", "Open"}, {"dueDate", ""}, {"description", ""}}}});
  EXPECT_EQ(lastPatch("task-editor")["replaced"], Json::array({"task-title"}));

  // Two changes of priority force a drawing of the editor whatever the priority was, and end on
  // High. The 7 skips the word value, the equals sign and the opening quote, so the text up to the
  // next quote is returned.
  const auto titleShown = [this] {
    command("setTaskDraft", {{"field", "priority"}, {"value", "Low"}});
    command("setTaskDraft", {{"field", "priority"}, {"value", "High"}});
    const std::string html = lastHtml("task-editor");
    const auto start = html.find("value=", html.find(R"(id="task-title")")) + 7;
    return html.substr(start, html.find('"', start) - start);
  };
  sent_.clear();
  // This text was typed on top of mine, before theirs had arrived. Taking it would lose the
  // replacement, so it is refused and the page gets no message.
  EXPECT_EQ(typedSeen("mine, more", beforeReply)["ok"], false);
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(titleShown(), "theirs");
  // Accepted although later messages have gone out since: the page needs to have taken the
  // replacement, not the newest message.
  EXPECT_EQ(typedSeen("theirs, edited", beforeReply + 1), Json({{"ok", true}}));
  EXPECT_EQ(titleShown(), "theirs, edited");
}

TEST_F(SessionTest, TheFilterDialogEditsACopyThatReachesTheFiltersOnlyOnApplyOrReset) {
  ready();
  command("toggleLanguage");
  // Looks at the last drawing of the dialog, so it fits only after a step that redraws it.
  const auto shows = [this](const std::string& option) {
    return lastHtml("filter-dialog").find(option) != std::string::npos;
  };
  // No note has the tag gone. It is there to show that a filter in force stays visible even when
  // it is not among the tags on offer.
  const Json applied = {{"taskPriority", "High"}, {"taskStatus", ""}, {"taskStartDate", ""},
                        {"taskEndDate", ""}, {"taskTag", ""}, {"noteTag", "gone"}};
  command("setFilters", {{"filters", applied}});

  // Each opening starts from the filters in force; an applied tag no longer offered still shows.
  command("setFilterModalOpen", {{"open", true}});
  EXPECT_TRUE(shows(R"(<option value="High" selected>)"));
  EXPECT_EQ(command("setPendingFilter", {{"field", "taskStatus"}, {"value", "Done"}})["ok"], true);
  EXPECT_TRUE(shows(R"(<option value="Done" selected>)"));
  sent_.clear();
  command("closeFilterDialog");
  EXPECT_EQ(lastHtml("filter-dialog"), R"(<div class="dialog-slot" data-region="filter-dialog"></div>)");
  // An empty string means that no patch for the pane was sent since the clear, so the table was
  // not filtered anew.
  EXPECT_EQ(lastHtml("task-pane"), "") << "closing without Apply leaves the filters as they were";
  command("setFilterModalOpen", {{"open", true}});
  // Done was chosen before the dialog was closed. On opening again All is selected, so the choice
  // was thrown away with the copy.
  EXPECT_TRUE(shows(R"(<option value="" selected>All</option><option value="Open">)"));

  // Filters changed while the dialog is open replace the copy.
  Json others = applied;
  others["taskPriority"] = "Low";
  command("setFilters", {{"filters", others}});
  EXPECT_TRUE(shows(R"(<option value="Low" selected>)"));

  // Changed in the copy first; the next command carries the whole copy into the filters and closes
  // the dialog.
  command("setPendingFilter", {{"field", "taskStartDate"}, {"value", "2025-12-01"}});
  sent_.clear();
  EXPECT_EQ(command("applyPendingFilters")["ok"], true);
  EXPECT_EQ(lastHtml("filter-dialog"), R"(<div class="dialog-slot" data-region="filter-dialog"></div>)");
  command("setView", {{"view", "notes"}});
  command("setFilterModalOpen", {{"open", true}});
  EXPECT_TRUE(shows(R"(id="filter-tag-note")"));
  EXPECT_TRUE(shows(R"(<option value="gone" selected>gone</option>)"));

  // Reset clears every filter at once, the task filters too, and the dialog stays open.
  EXPECT_EQ(command("resetFilters")["ok"], true);
  EXPECT_TRUE(shows(R"(<option value="" selected>All</option></select>)"));
  command("setView", {{"view", "tasks"}});
  command("setFilterModalOpen", {{"open", true}});
  // The dialog is opened again in the tasks view, so it shows the filters in force. Neither Low
  // nor the start date is left, although the reset was given in the notes view.
  const std::string html = lastHtml("filter-dialog");
  EXPECT_EQ(html.find(" selected>Low"), std::string::npos);
  EXPECT_EQ(html.find("2025-12-01"), std::string::npos);
}

TEST_F(SessionTest, TheFilterDialogsCopyRefusesWhatNoFilterTakes) {
  ready();
  command("setFilterModalOpen", {{"open", true}});
  sent_.clear();
  // The date is well formed but February has no day 30, so the calendar is checked and not just
  // the pattern. The last row leaves out the value.
  for (const auto& args : {Json{{"field", "taskPriority"}, {"value", "Urgent"}},
                           Json{{"field", "taskStatus"}, {"value", "Closed"}},
                           Json{{"field", "taskEndDate"}, {"value", "2025-02-30"}},
                           Json{{"field", "colour"}, {"value", "red"}},
                           Json{{"field", "taskTag"}}}) {
    EXPECT_EQ(command("setPendingFilter", args)["ok"], false) << args.dump();
  }
  EXPECT_EQ(command("applyPendingFilters", {{"now", true}})["ok"], false);
  EXPECT_TRUE(sent_.empty());
}

TEST_F(SessionTest, AFileIsReadOnlyOnceTheImportIsConfirmedAndAFailedReadSaysWhy) {
  ready();
  // Returns the id of the request to read the file, not that of the question, which is used up by
  // then.
  const auto chooseAndConfirm = [this](std::uint64_t file) {
    command("importPersistedData", {{"file", file}, {"name", "b.json"}, {"size", 2}});
    answer(lastEffect()["id"], true);
    return lastEffect()["id"];
  };
  const auto failedRead = [this](const Json& id, const std::string& error) {
    return receive(Json{{"type", "answer"}, {"id", id}, {"error", error}}.dump());
  };
  // An error text from the page is shown as it came, in English on a Chinese page. An empty one
  // gives way to the session's own words in its language.
  EXPECT_EQ(failedRead(chooseAndConfirm(1), "The file could not be read."), Json({{"ok", true}}));
  EXPECT_NE(lastHtml("assistant").find("The file could not be read."), std::string::npos);
  failedRead(chooseAndConfirm(2), "");
  EXPECT_NE(lastHtml("assistant").find("导入失败。"), std::string::npos);

  // A page loaded again no longer holds the file.
  command("toggleLanguage");
  chooseAndConfirm(3);
  sent_.clear();
  // The request to read the file is still open when the page loads again. It cannot be answered
  // any more, so the import ends as failed and the new page says so.
  ready();
  EXPECT_NE(lastHtml("app").find("Import failed."), std::string::npos);
  EXPECT_EQ(store_->read("tallyforge_state_v2"), R"({"tasks":[],"notes":[]})");
}

TEST_F(SessionTest, ALargeWorkspaceExportedAndImportedBackIsTheSameWorkspace) {
  WorkspaceData data;
  // The remainders mix filled and empty fields, so both kinds make the round trip. Quotes, line
  // breaks and Chinese text need care in JSON. The days run from 10 to 28, which keeps two digits
  // and a valid December date.
  for (int i = 0; i < 50'000; ++i) {
    const std::string n = std::to_string(i);
    data.tasks.push_back({.id = "task_" + n,
                          .title = "Task " + n + " 写报告",
                          .tag = "tag" + std::to_string(i % 40),
                          .priority = i % 3 == 0 ? "High" : "Low",
                          .status = i % 5 == 0 ? "Done" : "In Progress",
                          .dueDate = i % 2 == 0 ? "2025-12-" + std::to_string(10 + i % 19) : "",
                          .description = "Line one\nline \"two\" of task " + n,
                          .aiTip = i % 7 == 0 ? "Tip " + n : "",
                          .createdAt = "2025-12-01T08:00:00.000Z",
                          .updatedAt = "2025-12-02T09:30:00.500Z"});
  }
  for (int i = 0; i < 5'000; ++i) {
    const std::string n = std::to_string(i);
    data.notes.push_back({.id = "note_" + n,
                          .title = "Note " + n,
                          .tag = "ideas",
                          .content = std::string(200, 'x') + " " + n,
                          .createdAt = "2025-11-01T08:00:00.000Z",
                          .updatedAt = "2025-11-02T08:00:00.000Z"});
  }
  const std::string entry = workspaceJson(data);
  ASSERT_TRUE(store_->write("tallyforge_state_v2", entry));
  startSession();
  ready();
  command("exportPersistedData");
  ASSERT_EQ(downloads_.files.size(), 1u);
  std::string backup = downloads_.files.begin()->second;
  EXPECT_GT(backup.size(), 11'000'000u);

  // The stored tasks are wiped before the import, so whatever is there afterwards came from the
  // backup.
  ASSERT_TRUE(store_->write("tallyforge_state_v2", R"({"tasks":[],"notes":[]})"));
  startSession();
  ready();
  importBackup(std::move(backup));
  scheduler_.advance(0ms);  // the write follows the command's turn
  EXPECT_NE(lastHtml("assistant").find("导入成功。"), std::string::npos);
  // Equal byte for byte, so order, timestamps and empty fields have survived as well.
  EXPECT_EQ(store_->read("tallyforge_state_v2"), entry);
}

TEST_F(SessionTest, AnImportOverTheLimitIsRefusedWithoutAQuestion) {
  ready();
  sent_.clear();
  // The size given by the page decides at this point: one byte over 256000000 is refused before
  // there is a question or a file to read.
  command("importPersistedData", {{"file", 1}, {"name", "big.json"}, {"size", 256'000'001}});
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_TRUE(sent_[0]["effects"].empty());
  EXPECT_NE(lastHtml("assistant").find("文件大于 256 MB，未导入。"), std::string::npos);
  command("importPersistedData", {{"file", 1}, {"name", "big.json"}, {"size", 256'000'000}});
  EXPECT_EQ(lastEffect()["kind"], "confirm");  // a file of exactly the limit is taken
  // Declined so that no question is left open for the steps that follow.
  answer(lastEffect()["id"], false);

  // The refusal stays as it was written when the language switches; the next is in English.
  command("toggleLanguage");
  EXPECT_NE(lastHtml("assistant").find("文件大于 256 MB，未导入。"), std::string::npos);

  // A file that grew after it was chosen is refused by the transport, unread.
  command("runAIDailyPlan");  // another status first: no open task to plan
  command("importPersistedData", {{"file", 2}, {"name", "b.json"}, {"size", 2}});
  answer(lastEffect()["id"], true);
  const auto read = lastEffect()["id"];
  sent_.clear();
  // The size announced was 2, so the first check let the file pass. The error has no message; its
  // cause alone leads to the sentence about the limit.
  receiveFile(read, Error{.origin = ErrorOrigin::file,
                          .cause = std::make_error_code(std::errc::file_too_large)});
  EXPECT_NE(lastHtml("assistant").find("The file is larger than 256 MB; nothing was imported."),
            std::string::npos);
  EXPECT_EQ(store_->read("tallyforge_state_v2"), R"({"tasks":[],"notes":[]})");
  EXPECT_EQ(command("importPersistedData", {{"file", -1}, {"name", "b.json"}, {"size", 2}})["ok"],
            false);
}

TEST_F(SessionTest, AnAnswerMustFitItsQuestion) {
  ready();
  command("importPersistedData", {{"file", 1}, {"name", "b.json"}, {"size", 2}});
  const auto confirm = lastEffect()["id"];
  // A question takes a boolean value and nothing else. The rows give it a text, an error, both a
  // value and an error, and neither.
  const std::string misfits[] = {
      Json{{"type", "answer"}, {"id", confirm}, {"value", "yes"}}.dump(),
      Json{{"type", "answer"}, {"id", confirm}, {"error", ""}}.dump(),
      Json{{"type", "answer"}, {"id", confirm}, {"value", true}, {"error", ""}}.dump(),
      Json{{"type", "answer"}, {"id", confirm}}.dump(),
  };
  for (const std::string& misfit : misfits) EXPECT_EQ(receive(misfit)["ok"], false) << misfit;
  // The refused answers have not used up the question, so the right one still counts.
  answer(confirm, true);
  const auto read = lastEffect()["id"];
  EXPECT_EQ(answer(read, true)["ok"], false);
  EXPECT_EQ(answer(read, "{}")["ok"], false);  // a file's bytes never travel in a message
  // The contents are offered under the id of the question, which has been answered and did not ask
  // for a file.
  EXPECT_EQ(receiveFile(confirm, "{}")["ok"], false);
  EXPECT_EQ(receiveFile(read, "{}")["ok"], true);
  EXPECT_EQ(receiveFile(read, "{}")["ok"], false);  // answered already
}

TEST_F(SessionTest, MessagesTooLargeTooDeepOrTooWideAreRefusedBeforeTheyAreParsed) {
  ready();
  // Builds a command that is valid JSON with a list of the given length where a view's name
  // belongs, so what stops it is either the width or the argument.
  const auto listOfZeros = [](int count) {
    std::string list = R"({"type":"command","name":"setView","args":{"view":[0)";
    for (int i = 1; i < count; ++i) list += ",0";
    return list + "]}}";
  };
  // The error tells which check stopped the message. 20 million brackets pass the limit on bytes
  // and fail in parsing. A list of 1000 zeros is parsed and then does not fit the command, while
  // 1100 are too many to be parsed, so the limit on width lies between them.
  const std::pair<std::string, std::string> refused[] = {
      {std::string(kMaxMessageBytes + 1, ' '), "message is too large"},
      {std::string(20'000'000, '['), "message is not JSON, or too deep or too wide"},
      {R"({"type":"command","name":"setView","args":{"view":)" + std::string(600, '[') +
           std::string(600, ']') + "}}",
       "message is not JSON, or too deep or too wide"},
      {listOfZeros(1000), "arguments do not fit command setView"},
      {listOfZeros(1100), "message is not JSON, or too deep or too wide"},
      {std::string(20'000'000, ',').insert(0, 1, '['),
       "message is not JSON, or too deep or too wide"},
  };
  for (const auto& [message, error] : refused) {
    EXPECT_EQ(receive(message), Json({{"ok", false}, {"error", error}})) << message.substr(0, 60);
  }
  EXPECT_EQ(store_->read("tallyforge_mvvm_settings_v1"),
            R"({"language":"zh","aiProvider":"openai"})");
}

TEST_F(SessionTest, AtMidnightTheOverdueCountIsRedrawnWithoutACommand) {
  ASSERT_TRUE(
      store_->write("tallyforge_state_v2",
                    R"({"tasks":[{"id":"t","title":"Due","dueDate":"2025-12-13"}],"notes":[]})"));
  // Thirty seconds before midnight. A task due today is not overdue yet, so the count starts at 0.
  clock_.set(1765670370000);  // 2025-12-13T23:59:30Z
  startSession();
  ready();
  const std::string overdue = "<span>已逾期</span><strong>";
  EXPECT_NE(lastHtml("app").find(overdue + "0<"), std::string::npos);
  sent_.clear();
  // The clock is moved first, so that the timers find the new date when they fire. Thirty seconds
  // reach midnight exactly, and the count becomes 1.
  clock_.advance(30'000);
  scheduler_.advance(30s);
  EXPECT_NE(lastHtml("sidebar").find(overdue + "1<"), std::string::npos) << lastHtml("sidebar");
}

TEST_F(SessionTest, TheSessionsTimersStopWithIt) {
  // These two run from the moment the session is built, before the page is ready; the third waits
  // to send the rows of the other views.
  EXPECT_EQ(scheduler_.activeTimers(), 2u) << "the frame's clock and the view-model's date";
  ready();
  EXPECT_EQ(scheduler_.activeTimers(), 3u) << "and the other views' rows";
  session_.reset();
  // A timer left behind would call into a session that no longer exists.
  EXPECT_EQ(scheduler_.activeTimers(), 0u);
}

}  // namespace
}  // namespace tessellon

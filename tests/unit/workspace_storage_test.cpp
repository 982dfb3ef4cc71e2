/*
 * Checks how a workspace is read from and written to a key-value store: the JSON layout, what is
 * made of damaged or odd text, the one-time migration of legacy entries, and the setting aside of
 * text that cannot be read. Most tests plant raw text in an in-memory store, load it, and look at
 * both the result and what the entry holds afterwards. loadWorkspace() and saveWorkspace() work on
 * the store alone, while a WorkspaceStorage remembers between load() and save() that the text was
 * unreadable. The last tests repeat the main paths on SQLite files that are closed and reopened.
 */
#include "records/workspace_storage.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/sqlite_key_value_store.hpp"
#include "records/iso_date.hpp"
#include "records/store_keys.hpp"
#include "support/fixed_clock.hpp"
#include "support/memory_key_value_store.hpp"
#include "support/record_printers.hpp"

namespace tessellon {
namespace {

// The milliseconds reappear at the end of the set-aside keys in the tests below.
constexpr std::int64_t kNow = 1'709'681'400'123;
constexpr const char* kEmptyWorkspace = R"({"tasks":[],"notes":[]})";

class WorkspaceStorageTest : public ::testing::Test {
 protected:
  LoadedWorkspace load() { return loadWorkspace(store, clock, random); }
  std::string entry() {
    // The outer value_or covers a failed read and the inner one a missing entry, so both come out
    // as "<absent>".
    return store.read(kWorkspaceEntry).value_or(std::nullopt).value_or("<absent>");
  }

  testing::MemoryKeyValueStore store;
  testing::FixedClock clock{kNow};
  testing::FixedRandom random{0.5};
};

TEST_F(WorkspaceStorageTest, NothingStoredGivesAnEmptyWorkspaceAndCreatesItsEntry) {
  const LoadedWorkspace loaded = load();
  EXPECT_EQ(loaded.data, WorkspaceData{});
  EXPECT_FALSE(loaded.unreadable);
  // Loading from an empty store also writes: the entry exists from the first start, before
  // anything is saved.
  EXPECT_EQ(entry(), kEmptyWorkspace);
}

TEST_F(WorkspaceStorageTest, WritesRecordsInStoredOrderAsCompactJson) {
  const WorkspaceData data{.tasks = {{.id = "t1",
                                      .title = "写报告 \"A\"",
                                      .tag = "work",
                                      .priority = "High",
                                      .status = "In Progress",
                                      .dueDate = "2024-03-05",
                                      .description = "a\nb",
                                      .aiTip = "tip",
                                      .createdAt = "c",
                                      .updatedAt = "u"}},
                           .notes = {{.id = "n1",
                                      .title = "t",
                                      .tag = "",
                                      .content = "x",
                                      .createdAt = "c",
                                      .updatedAt = "u"}}};
  ASSERT_TRUE(saveWorkspace(store, data));
  // The text is pinned byte by byte: members in this order, empty ones such as the note's tag
  // written too, Chinese characters left unescaped, and the line break as an escape.
  EXPECT_EQ(entry(),
            R"({"tasks":[{"id":"t1","title":"写报告 \"A\"","tag":"work","priority":"High",)"
            R"("status":"In Progress","dueDate":"2024-03-05","description":"a\nb","aiTip":"tip",)"
            R"("createdAt":"c","updatedAt":"u"}],"notes":[{"id":"n1","title":"t","tag":"",)"
            R"("content":"x","createdAt":"c","updatedAt":"u"}]})");
  EXPECT_EQ(load().data, data);
}

TEST_F(WorkspaceStorageTest, MigratesTheLegacyTaskListOnceAndLeavesItInPlace) {
  const std::string legacy =
      R"([{"id":"old","title":"Old","date":"2024-03-05","content":"body","done":true}])";
  store.entries["tasks"] = legacy;
  const LoadedWorkspace loaded = load();
  ASSERT_EQ(loaded.data.tasks.size(), 1u);
  // Legacy members are renamed on the way: date becomes dueDate, content becomes description, and
  // done set to true becomes the status "Done".
  const Task& task = loaded.data.tasks[0];
  EXPECT_EQ(task.dueDate, "2024-03-05");
  EXPECT_EQ(task.description, "body");
  EXPECT_EQ(task.status, "Done");
  EXPECT_TRUE(loaded.data.notes.empty());
  EXPECT_NE(entry(), "<absent>");
  EXPECT_EQ(store.entries["tasks"], legacy);

  store.entries["tasks"] = "[]";  // a later start no longer reads it
  EXPECT_EQ(load().data, loaded.data);
}

TEST_F(WorkspaceStorageTest, TheWorkspaceEntryWinsOverLegacyEntries) {
  // Even an empty workspace wins. Otherwise someone who deleted everything would find the legacy
  // records back at the next start.
  store.entries[std::string(kWorkspaceEntry)] = kEmptyWorkspace;
  store.entries["tasks"] = R"([{"title":"legacy"}])";
  store.entries["notes"] = R"([{"title":"legacy"}])";
  EXPECT_EQ(load().data, WorkspaceData{});
}

TEST_F(WorkspaceStorageTest, LoadsWhatItCanAndDefaultsTheRest) {
  // A member of the wrong type gives an empty list, while an element of the wrong type still
  // counts: null, "x" and {} make three tasks. Only a root that is no object, or text that does
  // not parse, is unreadable. A lone surrogate written as an escape is still read.
  const struct {
    const char* text;
    std::size_t tasks;
    std::size_t notes;
    bool unreadable;
  } cases[] = {
      {R"({"tasks":{"a":1},"notes":[{"id":"n"},5]})", 0, 2, false},
      {R"({"tasks":[null,"x",{}],"notes":"no"})", 3, 0, false},
      {R"([{"tasks":[{}]}])", 0, 0, true},
      {"5", 0, 0, true},
      {"\"text\"", 0, 0, true},
      {"null", 0, 0, true},
      {"{\"tasks\":[", 0, 0, true},
      {"{\"tasks\":[{\"title\":\"\\ud800\"}]}", 1, 0, false},
  };
  for (const auto& c : cases) {
    store.entries[std::string(kWorkspaceEntry)] = c.text;
    const LoadedWorkspace loaded = load();
    EXPECT_EQ(loaded.data.tasks.size(), c.tasks) << c.text;
    EXPECT_EQ(loaded.data.notes.size(), c.notes) << c.text;
    EXPECT_EQ(loaded.unreadable, c.unreadable) << c.text;
    EXPECT_EQ(entry(), c.text) << "loading never rewrites an existing entry";
  }
}

TEST_F(WorkspaceStorageTest, SurvivesHostileEntries) {
  // 100,000 nested brackets would exhaust the stack of a parser that recurses without a limit.
  // They must come back as unreadable, at the root and inside a task alike.
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  const std::string deepInTasks = "{\"tasks\":[" + deep + "]}";
  // 1e400 does not fit a double and makes the text unreadable, while the 30-digit id does not. Raw
  // bytes that are not UTF-8 are refused, escaped lone surrogates are not. The last text needs its
  // length of 27, since a plain literal would end at the NUL in the title.
  const struct {
    std::string text;
    bool unreadable;
  } cases[] = {
      {deep, true},
      {deepInTasks, true},
      {std::string(100'000, '{'), true},
      {R"({"tasks":[{"title":1e400}]})", true},
      {"{\"tasks\":[{\"title\":\"\xc3\x28\"}]}", true},
      {R"({"tasks":[{"id":123456789012345678901234567890,"title":-1e308,"tag":[[{}]]}]})", false},
      {R"({"tasks":[{"title":"\udfff\ud800","dueDate":"9999-12-31T23:59:59.999-23:59"}]})", false},
      {std::string("{\"tasks\":[{\"title\":\"a\0b\"}]}", 27), true},
  };
  for (const auto& c : cases) {
    store.entries[std::string(kWorkspaceEntry)] = c.text;
    EXPECT_EQ(load().unreadable, c.unreadable) << c.text.substr(0, 80);
  }
}

TEST_F(WorkspaceStorageTest, LoadsAFiftyMegabyteEntry) {
  // One title of 50 MB has to come back at full length, neither refused nor cut.
  const std::string title(50'000'000, 'x');
  store.entries[std::string(kWorkspaceEntry)] = R"({"tasks":[{"title":")" + title + R"("}]})";
  const LoadedWorkspace loaded = load();
  ASSERT_EQ(loaded.data.tasks.size(), 1u);
  EXPECT_EQ(loaded.data.tasks[0].title.size(), title.size());
}

TEST_F(WorkspaceStorageTest, UnreadableLegacyEntriesEndTheMigration) {
  store.entries["tasks"] = R"([{"title":"fine"}])";
  store.entries["notes"] = "{broken";
  const LoadedWorkspace loaded = load();
  EXPECT_TRUE(loaded.unreadable);
  EXPECT_EQ(loaded.data, WorkspaceData{});
  // One broken entry stops the whole migration, the readable tasks included. Writing an entry now
  // would make it win over the legacy ones at the next load, and the notes would be lost from
  // view.
  EXPECT_EQ(entry(), "<absent>");
  EXPECT_EQ(store.entries["notes"], "{broken");
}

TEST_F(WorkspaceStorageTest, LegacyEntriesThatAreNotListsAreNotMigrated) {
  store.entries["tasks"] = "{}";
  store.entries["notes"] = "null";
  EXPECT_EQ(load().data, WorkspaceData{});
  // These parse but hold no list. Unlike a store with nothing in it, no workspace entry is
  // created.
  EXPECT_EQ(entry(), "<absent>");
}

TEST_F(WorkspaceStorageTest, AnUnreadableEntryIsSetAsideBeforeTheFirstSave) {
  // Valid JSON that is not an object is no workspace the program wrote either.
  for (const char* text : {"{not json", R"([{"title":"kept"}])", "42"}) {
    store.entries.clear();
    store.entries[std::string(kWorkspaceEntry)] = text;
    // The same object must do the loading and the saving: it is load() that learns there is a text
    // to set aside.
    WorkspaceStorage storage(store, clock, random);
    EXPECT_TRUE(storage.load().unreadable) << text;

    const WorkspaceData data{.tasks = {{.id = "t", .createdAt = "c", .updatedAt = "u"}}};
    ASSERT_TRUE(storage.save(data));
    EXPECT_EQ(store.entries["tallyforge_state_v2.unreadable.1709681400123"], text);
    EXPECT_EQ(load().data, data);

    ASSERT_TRUE(storage.save(WorkspaceData{}));
    // The workspace entry and one copy. The second save finds a readable entry in place and adds
    // no further copy.
    EXPECT_EQ(store.entries.size(), 2u) << "set aside once only";
  }
}

TEST_F(WorkspaceStorageTest, AFailedSetAsideLeavesTheUnreadableEntryInPlace) {
  store.entries[std::string(kWorkspaceEntry)] = "{not json";
  WorkspaceStorage storage(store, clock, random);
  storage.load();
  store.failWrites = true;
  EXPECT_FALSE(storage.save(WorkspaceData{}));
  // The copy comes first. When it cannot be written the save fails as a whole, so the only copy of
  // the text is not overwritten.
  EXPECT_EQ(entry(), "{not json");

  store.failWrites = false;
  // The key for this millisecond is taken, so the copy moves on to the next one, ending in 124
  // instead of 123, and the earlier copy is not replaced.
  store.entries["tallyforge_state_v2.unreadable.1709681400123"] = "an earlier copy";
  ASSERT_TRUE(storage.save(WorkspaceData{}));
  EXPECT_EQ(store.entries["tallyforge_state_v2.unreadable.1709681400124"], "{not json");
  EXPECT_EQ(entry(), kEmptyWorkspace);
}

TEST_F(WorkspaceStorageTest, FailingWritesAreReportedAndLoadingStillWorks) {
  store.failWrites = true;
  EXPECT_FALSE(saveWorkspace(store, WorkspaceData{}));
  store.entries["tasks"] = R"([{"id":"a"}])";
  // The migrated entry cannot be written here, yet the legacy tasks are still returned, so they
  // can be shown.
  EXPECT_EQ(load().data.tasks.size(), 1u);
  store.unreachable = true;
  EXPECT_EQ(load().data, WorkspaceData{});
}

// The same scenarios on the SQLite store the program uses.
class SqliteWorkspaceStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart. The folder is removed before the test as
    // well, in case an earlier run left one behind.
    folder = std::filesystem::temp_directory_path() /
             ("tessellon-storage-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path file() const { return folder / "workspace.sqlite3"; }

  std::filesystem::path folder;
  testing::FixedClock clock{kNow};
  testing::FixedRandom random{0.5};
};

TEST_F(SqliteWorkspaceStorageTest, MigratesAndSurvivesARestart) {
  {
    SqliteKeyValueStore store(file());
    ASSERT_TRUE(store.readable());
    ASSERT_TRUE(store.write("tasks", R"([{"title":"a","date":"2024-03-05"}])"));
    ASSERT_TRUE(store.write("notes", R"([{"title":"n"}])"));
    const LoadedWorkspace loaded = loadWorkspace(store, clock, random);
    EXPECT_EQ(loaded.data.tasks.size(), 1u);
    EXPECT_EQ(loaded.data.notes.size(), 1u);
  }
  SqliteKeyValueStore reopened(file());
  // Emptying the legacy list shows where the second load gets its task from: only the workspace
  // entry still has it.
  ASSERT_TRUE(reopened.write("tasks", "[]"));
  const LoadedWorkspace loaded = loadWorkspace(reopened, clock, random);
  ASSERT_EQ(loaded.data.tasks.size(), 1u);
  EXPECT_EQ(loaded.data.tasks[0].dueDate, "2024-03-05");
  // The legacy task had no creation time, so the migration took the clock's.
  EXPECT_EQ(loaded.data.tasks[0].createdAt, isoTimestamp(kNow));
}

TEST_F(SqliteWorkspaceStorageTest, KeepsAnUnreadableEntryAcrossRestartsUntilAChange) {
  // A control character first, then objects that are never closed: the text has to survive byte
  // for byte through a closed and reopened database.
  const std::string garbage = "\x01{\"tasks\": [" + std::string(1000, '{');
  {
    SqliteKeyValueStore store(file());
    ASSERT_TRUE(store.write(kWorkspaceEntry, garbage));
    WorkspaceStorage storage(store, clock, random);
    EXPECT_TRUE(storage.load().unreadable);
  }
  SqliteKeyValueStore store(file());
  // The first run only loaded. Without a save the text stays where it was.
  EXPECT_EQ(store.read(kWorkspaceEntry), garbage);
  WorkspaceStorage storage(store, clock, random);
  EXPECT_TRUE(storage.load().unreadable);
  const WorkspaceData data{.notes = {{.id = "n", .createdAt = "c", .updatedAt = "u"}}};
  ASSERT_TRUE(storage.save(data));
  EXPECT_EQ(store.read("tallyforge_state_v2.unreadable.1709681400123"), garbage);
  EXPECT_EQ(loadWorkspace(store, clock, random).data, data);
}

}  // namespace
}  // namespace tessellon

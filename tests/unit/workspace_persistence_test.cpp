/*
 * Checks when and how WorkspacePersistence puts tasks, notes, settings and snapshots into its
 * store. Apart from one test on SQLite with a real worker, the tests step a hand-driven scheduler:
 * saveWorkspace() posts work, turn() lets it hand a write to the background, and
 * finishOldestWrite() runs that write and its continuation. What arrived is read back by a
 * separate load, so it is judged as a restart would see it. Counters of whole writes, journal
 * records and notices tell apart the ways a change can be stored. The last group follows the
 * snapshots kept before a day's first change, an import or a migration.
 */
#include "workspace/workspace_persistence.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

#include "assistant/providers.hpp"
#include "platform/glib_scheduler.hpp"
#include "platform/icu_locale_services.hpp"
#include "platform/sqlite_key_value_store.hpp"
#include "records/store_keys.hpp"
#include "workspace/snapshots.hpp"
#include "support/fake_credential_store.hpp"
#include "support/fixed_clock.hpp"
#include "support/main_loop.hpp"
#include "support/memory_downloads.hpp"
#include "support/memory_key_value_store.hpp"
#include "support/memory_snapshot_folder.hpp"
#include "support/record_printers.hpp"
#include "support/recording_file_manager.hpp"
#include "support/scripted_http_client.hpp"

namespace tessellon {
namespace {

using namespace std::chrono_literals;

// Turns of the loop on demand; background work waits until the test lets it run, so a write can
// be held in flight.
class HeldScheduler final : public Scheduler {
 public:
  void post(std::function<void()> task) override { posted.push_back(std::move(task)); }
  // The delay is ignored: a timer fires when pause() is called, however long it was set for. Ids
  // are counted up before use, so the first is 1.
  TimerId startOneShot(std::chrono::milliseconds, std::function<void()> task) override {
    timers.emplace(++lastTimer, std::move(task));
    return lastTimer;
  }
  // The task is dropped and 0 returned. One-shot ids start at 1, so cancelling 0 erases no other
  // timer.
  TimerId startRepeating(std::chrono::milliseconds, std::function<void()>) override { return 0; }
  void cancel(TimerId id) override { timers.erase(id); }
  // The cancel flag is not kept, so work its owner has withdrawn stays in the queue and a test can
  // still run it late.
  void runInBackground(BackgroundWork work, CancelFlag) override {
    held.push_back(std::move(work));
  }

  void turn() {
    // The queue is swapped for an empty one before the loop. A task that posts again adds to the
    // new queue and waits for the next turn, and the vector being walked cannot grow under the
    // loop.
    for (auto& task : std::exchange(posted, {})) task();
  }
  // As if the user paused long enough for every timer to fire.
  void pause() {
    // Taken out first for the same reason as in turn(): a timer started by a firing task belongs
    // to the next pause.
    for (auto& [id, task] : std::exchange(timers, {})) task();
    turn();
  }
  // Runs the oldest held work and, on a later turn, its continuation.
  void finishOldestWrite() {
    // At least one write must be held, since front() of an empty vector is undefined. Tests assert
    // the size first where that is in question.
    auto work = std::move(held.front());
    held.erase(held.begin());
    // The work runs right here and returns its continuation, which is only queued. The turn that
    // follows runs it, and with it whatever else was posted, such as the start of the next write.
    post(work(StopRequest(closing, nullptr)));
    turn();
  }

  std::vector<std::function<void()>> posted;
  std::vector<BackgroundWork> held;
  // Constant and false, so work run from the queue does not see the program closing through this
  // flag.
  const std::atomic<bool> closing{false};
  // Ordered by id, and ids grow, so timers fire in the order they were started.
  std::map<TimerId, std::function<void()>> timers;
  TimerId lastTimer = 0;
};

// The ports the store's side never uses.
struct UnusedPorts {
  IcuLocaleServices locale;
  testing::ScriptedHttpClient http;
  testing::MemoryDownloads downloads;
  testing::RecordingFileManager fileManager;
  ProviderEndpoints endpoints;
};

// Each title doubles as the id and the timestamps are fixed, so two calls with the same titles
// give equal workspaces that can be compared whole.
WorkspaceData withTasks(std::initializer_list<const char*> titles) {
  WorkspaceData data;
  for (const char* title : titles) {
    data.tasks.push_back({.id = title, .title = title, .createdAt = "c", .updatedAt = "u"});
  }
  return data;
}

class WorkspacePersistenceTest : public ::testing::Test {
 protected:
  std::unique_ptr<WorkspacePersistence> open() {
    auto persistence = std::make_unique<WorkspacePersistence>(
        OutsidePorts{store, credentials, clock, random, scheduler, unused.locale, unused.http,
                     unused.downloads, unused.endpoints, unused.fileManager, snapshots},
        [this](const StoreNotice&) { ++failures; });
    persistence->load();
    // Loading an empty store already writes the workspace entry. The baseline is taken after it,
    // so writes() counts just what the test itself causes.
    writesBefore = store.writes;
    return persistence;
  }
  // A fresh load straight from the store, journal records included, independent of what the
  // persistence object holds in memory.
  WorkspaceData stored() { return loadWorkspace(store, clock, random).data; }
  int writes() const { return store.writes - writesBefore; }
  // Records waiting in the journal of the workspace entry. A journal that was never begun counts
  // as 0.
  std::size_t journalled() const {
    const auto found = store.journals.find(kWorkspaceEntry);
    return found == store.journals.end() ? 0 : found->second.size();
  }

  testing::MemoryKeyValueStore store;
  testing::FakeCredentialStore credentials;
  // The instant shows up in names derived from the clock, such as the key under which an
  // unreadable text is set aside.
  testing::FixedClock clock{1'765'627'629'000};
  testing::FixedRandom random;
  HeldScheduler scheduler;
  UnusedPorts unused;
  testing::MemorySnapshotFolder snapshots;
  int failures = 0;
  int writesBefore = 0;
};

TEST_F(WorkspacePersistenceTest, WritesOncePerTurnTheLatestStateAfterTheCommand) {
  auto persistence = open();
  WorkspaceData data = withTasks({"a"});
  persistence->saveWorkspace(data);
  data = withTasks({"a", "b"});
  persistence->saveWorkspace(data);
  EXPECT_EQ(writes(), 0) << "nothing is written while the command runs";
  scheduler.turn();
  // Two saves in one command led to one held write. The assertion also guards finishOldestWrite(),
  // which needs something in the queue.
  ASSERT_EQ(scheduler.held.size(), 1u);
  // The text was taken during the turn, so changing the same object afterwards must not reach the
  // store: stored() still gives a and b.
  data = withTasks({"changed after the text was taken"});
  scheduler.finishOldestWrite();
  EXPECT_EQ(writes(), 1);
  EXPECT_EQ(stored(), withTasks({"a", "b"}));
  EXPECT_EQ(failures, 0);
}

// The write of "1" is held while "2", "3" and "4" arrive, each with its own turn. They do not
// queue up behind it: when it finishes, one more write follows and carries "4".
TEST_F(WorkspacePersistenceTest, ChangesDuringAWriteFollowItAsOneWriteOfTheLatestState) {
  auto persistence = open();
  WorkspaceData data = withTasks({"1"});
  persistence->saveWorkspace(data);
  scheduler.turn();
  for (const char* title : {"2", "3", "4"}) {
    data = withTasks({title});
    persistence->saveWorkspace(data);
    scheduler.turn();
  }
  EXPECT_EQ(scheduler.held.size(), 1u) << "one write at a time";
  scheduler.finishOldestWrite();
  EXPECT_EQ(stored(), withTasks({"1"}));
  ASSERT_EQ(scheduler.held.size(), 1u);
  scheduler.finishOldestWrite();
  EXPECT_EQ(stored(), withTasks({"4"}));
  // The write of "1" is the whole one that writes() counts. That of "4" goes to the journal, so
  // the count stays at 1 while one record appears there.
  EXPECT_EQ(writes(), 1) << "the first write of a run is whole";
  EXPECT_EQ(journalled(), 1u) << "a later change is a record in the journal";
  EXPECT_TRUE(scheduler.held.empty() && scheduler.posted.empty());
}

TEST_F(WorkspacePersistenceTest, AFailedWriteIsReportedAndTheNextChangeWritesAgain) {
  auto persistence = open();
  WorkspaceData data = withTasks({"lost for now"});
  store.failWrites = true;
  persistence->saveWorkspace(data);
  scheduler.turn();
  scheduler.finishOldestWrite();
  EXPECT_EQ(failures, 1);
  // A default StoreNotice words the plain failure to save.
  EXPECT_EQ(persistence->wording({}).in("en"),
            "Could not save your changes. They are kept in this window until the next successful "
            "save.");
  store.failWrites = false;
  // The same data is handed over again. The failed attempt must not have left it marked as stored,
  // or this save would write nothing.
  persistence->saveWorkspace(data);
  scheduler.turn();
  scheduler.finishOldestWrite();
  EXPECT_EQ(stored(), data);
}

TEST_F(WorkspacePersistenceTest, AKeyTheKeyringRefusedIsStoredWhenTheKeyringComesBack) {
  credentials.unreachable = true;
  auto persistence = open();
  Settings settings;
  settings.aiKeys.set("deepseek", "sk-kept");
  // The refused key makes the call return false and raises one notice, but the key is remembered
  // for when the keyring answers again.
  EXPECT_FALSE(persistence->saveSettings(settings));
  EXPECT_EQ(failures, 1);

  credentials.becomeReachable();
  EXPECT_EQ(credentials.secrets["deepseek"], "sk-kept");
  EXPECT_EQ(failures, 1);
  // Taken after the pending key was stored. A second return of the keyring must leave this count
  // alone, which shows that the key is no longer pending.
  const int writesWhenStored = credentials.writes;
  credentials.becomeReachable();
  EXPECT_EQ(credentials.writes, writesWhenStored) << "nothing was pending any more";

  // The object goes first, so the key is read back through a SettingsStorage of its own and cannot
  // come from memory.
  persistence.reset();
  EXPECT_EQ(
      SettingsStorage(store, credentials, providerIds()).load().settings.aiKeys.of("deepseek"),
      "sk-kept");
}

TEST_F(WorkspacePersistenceTest, GoingAwayWritesWhatIsPendingAndWithdrawsWhatNeverBegan) {
  {
    auto persistence = open();
    WorkspaceData data = withTasks({"posted only"});
    persistence->saveWorkspace(data);
    // The save was only posted and no turn has run, so the destructor itself has to write it.
    persistence.reset();
    EXPECT_EQ(stored(), data);
  }
  {
    auto persistence = open();
    WorkspaceData data = withTasks({"held"});
    persistence->saveWorkspace(data);
    scheduler.turn();
    data = withTasks({"newer"});
    persistence->saveWorkspace(data);
    // Here one write is held and newer data waits behind it. Going away writes the newer state
    // once, and the held write must not run afterwards, since it would put "held" back over
    // "newer".
    persistence.reset();
    EXPECT_EQ(stored(), data);
    EXPECT_EQ(writes(), 1);
    // The withdrawn write, run late, writes nothing.
    scheduler.held.front()(StopRequest(scheduler.closing, nullptr));
    EXPECT_EQ(writes(), 1);
  }
}

// A change is a small record; the entry is written whole once the user pauses, when the journal
// has grown, after a change too large for a record, and at the end.
TEST_F(WorkspacePersistenceTest, ChangesGoToTheJournalWhichIsFoldedIntoTheEntryLater) {
  auto persistence = open();
  WorkspaceData data = withTasks({"a", "b", "c"});
  // One change carried through to the store. It relies on the turn leaving a write in the queue,
  // so it fits only data that really changed.
  const auto save = [&] {
    persistence->saveWorkspace(data);
    scheduler.turn();
    scheduler.finishOldestWrite();
  };
  save();
  ASSERT_EQ(writes(), 1);
  // An edit, an insertion at the front and a removal at the end cover the kinds of change a record
  // has to describe. Each adds one record while the entry itself stays untouched.
  data.tasks[1].title = "b edited";
  save();
  data.tasks.insert(data.tasks.begin(),
                    {.id = "new", .title = "new", .createdAt = "c", .updatedAt = "u"});
  save();
  data.tasks.pop_back();
  save();
  EXPECT_EQ(writes(), 1);
  EXPECT_EQ(journalled(), 3u);
  EXPECT_TRUE(stored() == data);

  // The pause fires the timer that asks for folding, which is a background write like the others
  // and has to be finished too. The entry is then written a second time and the journal is empty.
  scheduler.pause();
  scheduler.finishOldestWrite();
  EXPECT_EQ(writes(), 2);
  EXPECT_EQ(journalled(), 0u);
  EXPECT_TRUE(stored() == data);

  // Replacing everything, as an import does, is written whole at once.
  data = WorkspaceData{};
  // 2000 titles of 200 characters are 400,000 characters before any other field, too much for a
  // record, so the change goes straight into the entry.
  for (int i = 0; i < 2000; ++i) {
    data.tasks.push_back({.id = std::to_string(i),
                          .title = std::string(200, 'i'),
                          .createdAt = "c",
                          .updatedAt = "u"});
  }
  save();
  EXPECT_EQ(writes(), 3);
  EXPECT_EQ(journalled(), 0u);

  data.tasks[5].title = "last";
  save();
  EXPECT_EQ(journalled(), 1u);
  persistence.reset();
  EXPECT_EQ(writes(), 4) << "closing writes the entry whole";
  EXPECT_EQ(journalled(), 0u);
  EXPECT_TRUE(stored() == data);
}

TEST_F(WorkspacePersistenceTest, AStoreThatCanOnlyBeReadShowsEverythingAndSaysChangesAreNotKept) {
  ASSERT_TRUE(saveWorkspace(store, withTasks({"kept"})));
  store.readOnly = true;
  // Built by hand instead of through open(), because start() needs what load() returned.
  auto persistence = std::make_unique<WorkspacePersistence>(
      OutsidePorts{store, credentials, clock, random, scheduler, unused.locale, unused.http,
                   unused.downloads, unused.endpoints, unused.fileManager, snapshots},
      [this](const StoreNotice&) { ++failures; });
  const auto loaded = persistence->load();
  EXPECT_EQ(loaded.data, withTasks({"kept"}));
  persistence->start(loaded.data, loaded.settings);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(persistence->wording({}).in("en"),
            "The workspace at memory can only be read: everything is shown, but changes made in "
            "this window will not be saved.");
  // A store that can only be read gets no work at all: nothing is posted or held after the start.
  EXPECT_TRUE(scheduler.posted.empty() && scheduler.held.empty());
}

TEST_F(WorkspacePersistenceTest, AnUnreadableWorkspaceIsReportedAndWhereItsTextWentIsSaid) {
  store.entries[std::string(kWorkspaceEntry)] = "{not json";
  std::vector<std::string> said;
  // Declared before it is built because the callback uses it to word its notices. That holds as
  // long as no notice is raised during construction, while the pointer is still null.
  std::unique_ptr<WorkspacePersistence> persistence;
  persistence = std::make_unique<WorkspacePersistence>(
      OutsidePorts{store, credentials, clock, random, scheduler, unused.locale, unused.http,
                   unused.downloads, unused.endpoints, unused.fileManager, snapshots},
      [&](const StoreNotice& notice) { said.push_back(persistence->wording(notice).in("en")); });
  auto loaded = persistence->load();
  persistence->start(loaded.data, loaded.settings);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(
      said[0],
      "The saved workspace in memory could not be read, so the lists are empty. It is left as "
      "it is; before your first change replaces it, its text is kept under another entry of "
      "the same file.");
  // Reporting the unreadable text does not touch it. It is moved only when the first change is
  // about to replace it.
  EXPECT_EQ(store.entries[std::string(kWorkspaceEntry)], "{not json");

  loaded.data = withTasks({"first change"});
  persistence->saveWorkspace(loaded.data);
  scheduler.turn();
  scheduler.finishOldestWrite();
  ASSERT_EQ(said.size(), 2u);
  // The key is the entry's name, ".unreadable." and the clock's milliseconds, so the fixed clock
  // makes it predictable.
  const std::string aside = std::string(kWorkspaceEntry) + ".unreadable.1765627629000";
  EXPECT_EQ(said[1], "The saved workspace could not be read. Its text is kept under the entry \"" +
                         aside + "\" in memory.");
  EXPECT_EQ(store.entries[aside], "{not json");
  EXPECT_EQ(stored(), loaded.data);
}

// The real thing: a write running on a worker thread when the window closes is waited for.
TEST(WorkspacePersistenceOnSqlite, GoingAwayWaitsForTheWriteOnTheWorker) {
  testing::MainContextOwner context;
  const auto folder = std::filesystem::temp_directory_path() /
                      ("tessellon-persistence-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  WorkspaceData data;
  // 20,000 titles of 200 characters make about 4 MB, enough to keep the worker busy when the
  // object is destroyed right after one turn.
  for (int i = 0; i < 20'000; ++i) {
    data.tasks.push_back({.id = std::to_string(i),
                          .title = std::string(200, 'x'),
                          .createdAt = "c",
                          .updatedAt = "u"});
  }
  {
    SqliteKeyValueStore store(folder / "workspace.sqlite3");
    testing::FakeCredentialStore credentials;
    testing::FixedClock clock{1'765'627'629'000};
    testing::FixedRandom random;
    GlibScheduler scheduler;
    UnusedPorts unused;
    testing::MemorySnapshotFolder snapshots;
    std::atomic<int> failures = 0;
    auto persistence = std::make_unique<WorkspacePersistence>(
        OutsidePorts{store, credentials, clock, random, scheduler, unused.locale, unused.http,
                     unused.downloads, unused.endpoints, unused.fileManager, snapshots},
        [&](const StoreNotice&) { ++failures; });
    persistence->load();
    persistence->saveWorkspace(data);
    // One turn: the text is handed to the worker, which is still writing when we go away.
    g_main_context_iteration(nullptr, FALSE);
    // The destructor has to block until the worker is done. If it returned early, the second
    // connection below could read the store before the data is in it.
    persistence.reset();
    EXPECT_EQ(failures, 0);
    // Read on a connection of its own while the scheduler, which would also wait, is still here.
    SqliteKeyValueStore reopened(folder / "workspace.sqlite3");
    EXPECT_EQ(loadWorkspace(reopened, clock, random).data, data);
  }
  std::filesystem::remove_all(folder);
}


// The snapshots' names in the folder, oldest first, without their instants.
std::vector<std::string> keptSnapshots(const SnapshotFolder& folder) {
  std::vector<std::string> kept;
  // Newest first, which is why each name is inserted at the front to give oldest first. A listing
  // that failed must not be dereferenced, so the folder has to be readable.
  const auto listed = listSnapshots(folder);
  for (const StoredSnapshot& each : *listed) {
    // The first 25 characters hold the instant. What is left reads like "import_2t_0n.json": the
    // reason, then the numbers of tasks and notes. A shorter name would make substr() throw.
    kept.insert(kept.begin(), each.name.substr(25));
  }
  return kept;
}

class WorkspaceSnapshotsTest : public WorkspacePersistenceTest {
 protected:
  static constexpr std::int64_t kDayMs = 86'400'000;
  // Finishes everything, including writes that only start when an earlier one ends, since each
  // finished write takes a further turn before the queue is looked at again.
  void settle() {
    scheduler.turn();
    while (!scheduler.held.empty()) scheduler.finishOldestWrite();
  }
  // Puts the data into the store before opening, so the run begins with a workspace that was
  // already there, then lets the work of starting finish.
  std::unique_ptr<WorkspacePersistence> started(const WorkspaceData& data) {
    EXPECT_TRUE(saveWorkspace(store, data));
    auto persistence = open();
    loaded = stored();
    persistence->start(loaded, settings);
    settle();
    return persistence;
  }
  // Index 0 is the newest snapshot. The index must exist and the read must succeed, as neither is
  // checked.
  std::string snapshotText(std::size_t newest) {
    return *snapshots.read((*listSnapshots(snapshots))[newest].name);
  }

  WorkspaceData loaded;
  Settings settings;
};

TEST_F(WorkspaceSnapshotsTest, TheFirstChangeOfEachDayKeepsTheStateOfTheDayBefore) {
  auto persistence = started(withTasks({"monday"}));
  EXPECT_TRUE(snapshots.files.empty()) << "starting is no change";
  WorkspaceData data = withTasks({"tuesday"});
  WorkspaceData storedFirst;
  // The hook runs just before a snapshot is written and notes what the store holds then, which
  // reveals the order of the two writes.
  snapshots.beforeWrite = [&] { storedFirst = stored(); };
  persistence->saveWorkspace(data);
  settle();
  EXPECT_EQ(storedFirst, data) << "the change is not kept waiting for the day's snapshot";
  snapshots.beforeWrite = nullptr;
  data = withTasks({"tuesday", "later"});
  persistence->saveWorkspace(data);
  settle();
  // Two changes on one day leave one snapshot, and its text is "monday", the state before the
  // first of them.
  EXPECT_EQ(keptSnapshots(snapshots), std::vector<std::string>{"daily_1t_0n.json"});
  EXPECT_EQ(snapshotText(0), workspaceJson(withTasks({"monday"})));

  clock.advance(kDayMs);
  data = withTasks({"wednesday"});
  persistence->saveWorkspace(data);
  settle();
  // The next day's snapshot holds the last state of the day before, with both tasks, not the state
  // its first change left.
  EXPECT_EQ(snapshotText(0), workspaceJson(withTasks({"tuesday", "later"})));
  persistence.reset();

  // Another run on the same day finds the day's snapshot taken.
  persistence = open();
  data = withTasks({"wednesday", "again"});
  persistence->saveWorkspace(data);
  settle();
  EXPECT_EQ(keptSnapshots(snapshots),
            (std::vector<std::string>{"daily_1t_0n.json", "daily_2t_0n.json"}));
  EXPECT_EQ(stored(), data);
  EXPECT_EQ(failures, 0);
}

TEST_F(WorkspaceSnapshotsTest, AnImportKeepsWhatTheStoreHeldBeforeTheImportIsWritten) {
  auto persistence = started(withTasks({"mine", "also mine"}));
  const WorkspaceData imported = withTasks({"theirs"});
  WorkspaceData storedFirst;
  snapshots.beforeWrite = [&] { storedFirst = stored(); };
  persistence->saveWorkspace(imported, SnapshotReason::beforeImport);
  settle();
  // The opposite order to a daily snapshot: the import must wait, because it replaces everything
  // and the old state has to be on disk by then.
  EXPECT_EQ(storedFirst, withTasks({"mine", "also mine"})) << "the way back is kept first";
  EXPECT_EQ(keptSnapshots(snapshots), std::vector<std::string>{"import_2t_0n.json"})
      << "it is also the day's first change: no second snapshot of the same state";
  EXPECT_EQ(snapshotText(0), workspaceJson(withTasks({"mine", "also mine"})));
  EXPECT_EQ(stored(), imported);
}

TEST_F(WorkspaceSnapshotsTest, NothingIsKeptOfAnEmptyWorkspace) {
  // The store holds no tasks or notes before the import, so there is no earlier state worth a
  // snapshot, although a reason was given.
  auto persistence = started({});
  const WorkspaceData imported = withTasks({"theirs"});
  persistence->saveWorkspace(imported, SnapshotReason::beforeImport);
  settle();
  EXPECT_TRUE(snapshots.files.empty());
}

TEST_F(WorkspaceSnapshotsTest, AMigrationKeepsWhatTheLegacyEntriesHeld) {
  store.entries[std::string(kLegacyTasksEntry)] = R"([{"id":"old","title":"from before"}])";
  auto persistence = open();
  loaded = stored();
  ASSERT_EQ(loaded.tasks.size(), 1u);
  persistence->start(loaded, settings);
  settle();
  EXPECT_EQ(keptSnapshots(snapshots), std::vector<std::string>{"migration_1t_0n.json"});
  // The snapshot holds the migrated workspace in the current format, not the legacy text.
  EXPECT_EQ(snapshotText(0), workspaceJson(loaded));
}

TEST_F(WorkspaceSnapshotsTest, ASnapshotThatCannotBeWrittenIsSaidAndTheChangeIsSavedAllTheSame) {
  std::vector<std::string> said;
  ASSERT_TRUE(saveWorkspace(store, withTasks({"before"})));
  std::unique_ptr<WorkspacePersistence> persistence;
  persistence = std::make_unique<WorkspacePersistence>(
      OutsidePorts{store, credentials, clock, random, scheduler, unused.locale, unused.http,
                   unused.downloads, unused.endpoints, unused.fileManager, snapshots},
      [&](const StoreNotice& notice) { said.push_back(persistence->wording(notice).in("en")); });
  const auto load = persistence->load();
  loaded = load.data;
  persistence->start(loaded, settings);
  settle();
  // Set only after the start has settled, so the one failure comes from the import's snapshot.
  snapshots.failing = true;
  const WorkspaceData imported = withTasks({"after"});
  persistence->saveWorkspace(imported, SnapshotReason::beforeImport);
  settle();
  EXPECT_EQ(said, std::vector<std::string>{"The earlier version could not be kept: disk full"});
  EXPECT_EQ(stored(), imported);
}

}  // namespace
}  // namespace tessellon

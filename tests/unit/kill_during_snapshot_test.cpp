// A program killed with SIGKILL while it keeps a large snapshot leaves the store and every
// snapshot written before intact: a file is in the folder whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "assistant/providers.hpp"
#include "crash/alternating_workspaces.hpp"
#include "platform/directory_snapshot_folder.hpp"
#include "platform/sqlite_key_value_store.hpp"
#include "platform/system_clock.hpp"
#include "records/backup_file.hpp"
#include "support/fixed_clock.hpp"
#include "workspace/snapshots.hpp"

// POSIX leaves this declaration to the program; passing it on gives the child the same
// environment.
extern char** environ;

namespace tessellon {
namespace {

namespace fs = std::filesystem;

// How many snapshot files the program reported complete before it was killed.
int runAndKill(const fs::path& folder, std::chrono::milliseconds delay) {
  // Failures in this function use EXPECT, since the ASSERT macros return without a value and need
  // a void function.
  int out[2];
  EXPECT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // The child needs only the write end, now its standard output, so its copy of the read end is
  // closed.
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string path = folder.string();
  char* argv[] = {const_cast<char*>(SNAPSHOT_WRITER), const_cast<char*>(path.c_str()), nullptr};
  pid_t child = 0;
  EXPECT_EQ(posix_spawn(&child, SNAPSHOT_WRITER, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // Nothing is read during the wait. What the child reports stays in the pipe and can still be
  // read after its death.
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  std::string said;
  char buffer[4096];
  // Reading ends only when no write end is open: the parent closed its own after the spawn, and
  // the child's goes with the kill. Without that close this loop would wait forever.
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) {
    said.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that failed early or finished by itself was not interrupted, so such a round would
  // show nothing about a kill.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "it ended on its own";
  int kept = 0;
  // Stepping one character past each match keeps find from returning the same one again.
  for (std::size_t at = 0; (at = said.find("kept ", at)) != std::string::npos; ++at) ++kept;
  return kept;
}

// Every task of the workspace has the same letter; nothing else may be found.
char letterOf(const WorkspaceData& data) {
  // The size is compared first, so a workspace with missing tasks is reported before its first
  // task is looked at.
  if (data.tasks.size() != static_cast<std::size_t>(testing::kAlternatingTasks)) return '?';
  const char letter = data.tasks.front().title.front();
  for (const Task& task : data.tasks) {
    if (task.title.front() != letter) return '?';
  }
  return letter;
}

TEST(KillDuringSnapshot, LeavesTheStoreAndEveryEarlierSnapshotWhole) {
  // The process id keeps runs at the same time out of each other's folder.
  const fs::path folder =
      fs::temp_directory_path() / ("tessellon-kill-snapshot-" + std::to_string(::getpid()));
  std::mt19937 random(std::random_device{}());
  testing::FixedClock clock{0};
  testing::FixedRandom fraction;
  int keptInAll = 0;
  for (int round = 0; round < 6; ++round) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
      // The inner block destroys this store before the other program starts, and the file is
      // opened afresh after the kill.
      SqliteKeyValueStore store(folder / "workspace.sqlite3");
      ASSERT_TRUE(saveWorkspace(store, testing::workspaceOf('a', testing::kAlternatingTasks)));
    }
    // Yesterday's, which no rule removes today.
    DirectorySnapshotFolder snapshots(folder / "snapshots");
    const std::string olderText =
        workspaceJson(testing::workspaceOf('o', testing::kAlternatingTasks));
    // 86'400'000 ms is 24 hours. The system clock is read here because the fixed clock exists only
    // in this process, not in the program that is started.
    const std::string olderName = snapshotFileName({.takenAtMs = SystemClock().nowMs() - 86'400'000,
                                                    .reason = SnapshotReason::daily,
                                                    .tasks = testing::kAlternatingTasks});
    const std::string_view olderPieces[] = {olderText};
    ASSERT_TRUE(snapshots.write(olderName, olderPieces));

    // The delay differs from round to round, so that kills land at different points of the
    // writing.
    const std::chrono::milliseconds delay(std::uniform_int_distribution(150, 2500)(random));
    keptInAll += runAndKill(folder, delay);

    SqliteKeyValueStore store(folder / "workspace.sqlite3");
    const LoadedWorkspace loaded = loadWorkspace(store, clock, fraction);
    ASSERT_FALSE(loaded.unreadable) << "round " << round;
    EXPECT_NE(letterOf(loaded.data), '?') << "round " << round << ": the store holds a mix";
    // A missing file reads as an empty text here and fails the comparison just as a changed one
    // does.
    EXPECT_EQ(snapshots.read(olderName).value_or(""), olderText) << "round " << round;
    const auto listed = listSnapshots(snapshots);
    ASSERT_TRUE(listed);
    // The list is read after the kill, so a partly written file that appeared under a snapshot
    // name would be parsed here and fail.
    for (const StoredSnapshot& snapshot : *listed) {
      const auto text = snapshots.read(snapshot.name);
      ASSERT_TRUE(text) << snapshot.name;
      const auto content = readBackup(*text, clock, fraction, providerIds());
      ASSERT_TRUE(content) << "round " << round << ": " << snapshot.name << " is torn";
      EXPECT_NE(letterOf(content->data), '?') << snapshot.name;
      // The count carried by the snapshot's label must agree with the tasks really in the file.
      EXPECT_EQ(content->data.tasks.size(), snapshot.label.tasks) << snapshot.name;
    }
  }
  fs::remove_all(folder);
  // Rounds killed before a snapshot was complete would pass without testing much, so at least four
  // must be reported over the six rounds.
  EXPECT_GT(keptInAll, 3) << "few snapshots were written: the test proved little";
}

}  // namespace
}  // namespace tessellon

// A program killed with SIGKILL in the middle of a burst of changes loses at most the change
// whose write was under way: the store holds every change whose write had completed, in order,
// and never half a workspace.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/sqlite_key_value_store.hpp"
#include "records/store_keys.hpp"
#include "records/workspace_storage.hpp"
#include "support/fixed_clock.hpp"

extern char** environ;

namespace tessellon {
namespace {

using Clock = std::chrono::steady_clock;

// A change answered this long before a kill must be in the store. The promise is tighter (and
// measured by bench/save_latency); a disk and two cores shared with other tests, the other run
// of this test among them, can hold the writer back for more than a second.
constexpr std::chrono::milliseconds kLossWindow(2000);

struct Killed {
  int lastWritten = 0;    // the newest change the program said was written
  int answeredEarly = 0;  // the newest change answered a while before the kill
  int lines = 0;
};

// Opens the store, reads it and closes it again, as a person with the sqlite3 shell would.
void readFromOutside(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 1000);
    (void)sqlite3_exec(db, "SELECT count(*) FROM kv", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

// Runs the burst writer on `file` and kills it after `delay`, reading what it reported. With
// `outsideReads`, another process reads the store now and then while the writer runs.
Killed runAndKill(const std::filesystem::path& file, std::chrono::milliseconds delay, unsigned seed,
                  bool outsideReads) {
  int out[2];
  EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  const std::string path = file.string();
  const std::string seedText = std::to_string(seed);
  char* argv[] = {const_cast<char*>(BURST_WRITER), const_cast<char*>(path.c_str()),
                  const_cast<char*>(seedText.c_str()), nullptr};
  pid_t child = 0;
  EXPECT_EQ(posix_spawn(&child, BURST_WRITER, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);

  Killed killed;
  std::string pending;
  const auto deadline = Clock::now() + delay;
  auto nextRead = Clock::now() + std::chrono::milliseconds(20);
  bool dead = false;
  for (;;) {
    if (outsideReads && !dead && Clock::now() >= nextRead) {
      readFromOutside(file);
      nextRead = Clock::now() + std::chrono::milliseconds(20);
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (!dead && left.count() <= 0) {
      ::kill(child, SIGKILL);
      dead = true;
    }
    pollfd readable{out[0], POLLIN, 0};
    const long wait = outsideReads ? std::min<long>(left.count(), 20) : left.count();
    ::poll(&readable, 1, dead ? -1 : static_cast<int>(std::max<long>(wait, 0)));
    if ((readable.revents & (POLLIN | POLLHUP)) == 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (line.starts_with("answered ") && !dead && Clock::now() + kLossWindow < deadline) {
        killed.answeredEarly = std::stoi(line.substr(9));
      }
      if (line.starts_with("written ")) {
        killed.lastWritten = std::max(killed.lastWritten, std::stoi(line.substr(8)));
        ++killed.lines;
      }
    }
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "it ended on its own";
  return killed;
}

// Another process that reads the store, such as the sqlite3 shell, must not make later changes
// vanish: its last close would take the write-ahead log with it if the writer had let go of its
// locks on the file.
class KillDuringWrites : public ::testing::TestWithParam<bool> {};

TEST_P(KillDuringWrites, TheStoreHoldsEveryChangeWhoseWriteHadCompleted) {
  const bool outsideReads = GetParam();
  const auto folder =
      std::filesystem::temp_directory_path() /
      ("tessellon-kill-" + std::to_string(::getpid()) + (outsideReads ? "-read" : ""));
  std::mt19937 random(std::random_device{}());
  int writesSeen = 0;
  int answeredSeen = 0;
  for (int round = 0; round < 10; ++round) {
    std::filesystem::remove_all(folder);
    const auto file = folder / "workspace.sqlite3";
    // Every other round runs long enough for answers older than the loss window.
    const std::chrono::milliseconds delay(round % 2 == 0
                                              ? std::uniform_int_distribution(80, 700)(random)
                                              : std::uniform_int_distribution(2200, 3000)(random));
    const Killed killed = runAndKill(file, delay, random(), outsideReads);
    writesSeen += killed.lines;

    SqliteKeyValueStore store(file);
    testing::FixedClock clock{0};
    testing::FixedRandom fraction;
    const LoadedWorkspace loaded = loadWorkspace(store, clock, fraction);
    ASSERT_FALSE(loaded.unreadable) << "round " << round << ": a torn entry";
    const auto& tasks = loaded.data.tasks;
    // Newest first: cM, ..., c1, with no change missing in between.
    const int newest = static_cast<int>(tasks.size());
    for (int i = 0; i < newest; ++i) {
      const std::string& title = tasks[static_cast<std::size_t>(i)].title;
      ASSERT_TRUE(title.starts_with('c') && title.substr(1) == std::to_string(newest - i))
          << "round " << round << ": " << title << " at " << i;
    }
    EXPECT_GE(newest, killed.lastWritten)
        << "round " << round << " after " << delay.count() << " ms";
    EXPECT_GE(newest, killed.answeredEarly) << "round " << round << ": a change answered "
                                            << kLossWindow.count() << " ms before the kill is lost";
    answeredSeen += killed.answeredEarly > 0 ? 1 : 0;
  }
  std::filesystem::remove_all(folder);
  EXPECT_GT(writesSeen, 10) << "the program never got to write: the test proved nothing";
  EXPECT_GT(answeredSeen, 3) << "few changes came early enough to be checked";
}

INSTANTIATE_TEST_SUITE_P(AloneOrReadFromOutside, KillDuringWrites, ::testing::Bool());

}  // namespace
}  // namespace tessellon

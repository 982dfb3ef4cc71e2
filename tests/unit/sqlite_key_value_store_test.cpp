/*
 * Exercises the key-value store on real SQLite files: the bytes of its texts, file rights, refusal
 * of files it does not own, the change journal and sharing between processes. Each test gets its
 * own folder, and the store creates missing folders on the way to its file. Results are often
 * checked through a second connection or from the raw bytes, so that they do not rest on what one
 * open store believes. Tests with a second process open their stores after the fork, since an
 * SQLite connection must not be carried across it.
 */
#include "platform/sqlite_key_value_store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/result_printer.hpp"

namespace tessellon {
namespace {

class SqliteKeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart. The path is fixed here once, so a forked
    // child still uses the parent's folder.
    folder_ = std::filesystem::temp_directory_path() /
              ("kv_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path file() const { return folder_ / "nested" / "workspace.sqlite3"; }

  std::filesystem::path folder_;
};

TEST_F(SqliteKeyValueStoreTest, ReadsWritesAndRemovesTextsWithTheirBytesIntact) {
  SqliteKeyValueStore store(file());
  ASSERT_TRUE(store.readable());
  // In UTF-8 the 22 bytes are nine for the three characters, a space, the nul, ten for the rest
  // and the literal's own closing nul. A store that stopped at the first nul would return ten.
  const std::string text = std::string("汇流台 \0 after nul", 22) + std::string(100000, 'x');
  // A missing key is a successful read without a value, which differs from the empty text stored
  // below and from the error of an unreachable store.
  EXPECT_EQ(store.read("k"), std::nullopt);
  EXPECT_TRUE(store.write("k", text));
  EXPECT_EQ(store.read("k"), text);
  EXPECT_TRUE(store.write("k", ""));
  EXPECT_EQ(store.read("k"), "");
  // Written in pieces, a value reads back as the one text, longer or shorter than the last.
  const std::string_view many[] = {"[", text, "", ",", "汇流台", "]"};
  const std::string_view two[] = {"a", "b"};
  for (const auto& [pieces, expected] : std::vector<std::pair<TextPieces, std::string>>{
           {many, "[" + text + ",汇流台]"}, {two, "ab"}, {TextPieces{}, ""}, {many, joined(many)}}) {
    EXPECT_TRUE(store.write("k", pieces));
    EXPECT_EQ(store.read("k"), expected);
    // A new connection sees the value while the first is still open, so it was committed and not
    // only held there.
    EXPECT_EQ(SqliteKeyValueStore(file()).read("k"), expected);
  }
  EXPECT_TRUE(store.remove("k"));
  EXPECT_TRUE(store.remove("k"));
  EXPECT_EQ(store.read("k"), std::nullopt);
}

TEST_F(SqliteKeyValueStoreTest, AFileThatCannotBeOpenedMakesAnUnreachableStore) {
  std::filesystem::create_directories(folder_);
  std::filesystem::create_directory(folder_ / "a-folder.sqlite3");
  SqliteKeyValueStore store(folder_ / "a-folder.sqlite3");
  EXPECT_FALSE(store.readable());
  EXPECT_EQ(store.read("k"), (Error{ErrorOrigin::store,
                                    "could not open " + (folder_ / "a-folder.sqlite3").string()}));
  EXPECT_FALSE(store.write("k", "v"));
  EXPECT_FALSE(store.remove("k"));
}

TEST_F(SqliteKeyValueStoreTest, TheFolderAndEveryFileAreTheOwnersAlone) {
  const auto mode = [](const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
  };
  // Under 022 new files would normally be readable by others, so 0600 and 0700 must come from the
  // store. The umask belongs to the whole process and is put back at the end.
  const mode_t before = ::umask(022);
  {
    SqliteKeyValueStore store(file());
    ASSERT_TRUE(store.write("k", "private"));
    EXPECT_EQ(mode(folder_), 0700u);
    EXPECT_EQ(mode(file().parent_path()), 0700u);
    // The -wal and -shm files exist while a connection is open, so they are checked before the
    // block closes the store.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      EXPECT_EQ(mode(file().string() + suffix), 0600u) << suffix;
    }
  }
  // A file an earlier version left readable to others is tightened.
  std::filesystem::permissions(file(), std::filesystem::perms(0644));
  SqliteKeyValueStore reopened(file());
  EXPECT_EQ(mode(file()), 0600u);
  EXPECT_EQ(reopened.read("k"), "private");
  ::umask(before);
}

TEST_F(SqliteKeyValueStoreTest, ADamagedFileIsUnreadableAndNeverWritten) {
  std::filesystem::create_directories(file().parent_path());
  const std::string damaged = "not a database " + std::string(5000, '\x5a');
  {
    std::ofstream out(file(), std::ios::binary);
    out << damaged;
  }
  SqliteKeyValueStore store(file());
  EXPECT_FALSE(store.readable());
  EXPECT_EQ(store.location(), file().string());
  EXPECT_FALSE(store.read("k"));
  EXPECT_FALSE(store.write("k", "v"));
  std::ifstream in(file(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
}

TEST_F(SqliteKeyValueStoreTest, TwoProcessesShareTheFile) {
  // Creates the file before the fork and closes it again, so both sides start from a finished
  // database.
  ASSERT_TRUE(SqliteKeyValueStore(file()).write("shared", "start"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SqliteKeyValueStore store(file());
    bool ok = true;
    // Once a write fails, ok stays false and the rest are skipped, so a single lock that is not
    // waited out fails the test.
    for (int i = 0; i < 200; ++i) ok = ok && store.write("child", std::to_string(i));
    ::_exit(ok ? 0 : 1);
  }
  SqliteKeyValueStore store(file());
  bool ok = true;
  for (int i = 0; i < 200; ++i) ok = ok && store.write("parent", std::to_string(i));
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(ok);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(store.read("child"), "199");
  EXPECT_EQ(store.read("parent"), "199");
  EXPECT_EQ(store.read("shared"), "start");
}

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs SQL on the file the way another program would.
void runSql(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(SqliteKeyValueStoreTest, AnotherProgramsDatabaseIsRefusedAndNeverChanged) {
  // In turn: an unrelated table, the right table under another application id, a kv table with
  // other columns, and the right table with a second one beside it.
  const char* foreign[] = {
      "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('a');",
      "PRAGMA application_id=1234; CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);",
      "CREATE TABLE kv(k TEXT, v TEXT);",
      "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL); CREATE TABLE other(x);",
  };
  for (const char* sql : foreign) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(file().parent_path());
    runSql(file(), sql);
    const std::string before = contents(file());
    {
      SqliteKeyValueStore store(file());
      EXPECT_EQ(store.access(), StoreAccess::foreign) << sql;
      EXPECT_EQ(store.read("k"),
                (Error{ErrorOrigin::store, file().string() + " belongs to another program"}));
      EXPECT_FALSE(store.write("k", "v"));
      EXPECT_FALSE(store.connectAgain()->write("k", "v"));
    }
    // Compared once the store is closed, so a change written as late as the closing would show
    // too.
    EXPECT_EQ(contents(file()), before) << sql;
    EXPECT_FALSE(std::filesystem::exists(file().string() + "-wal")) << sql;
  }
}

TEST_F(SqliteKeyValueStoreTest, AFileOfAnEarlierVersionIsMarkedAsOursAndKeepsItsEntries) {
  std::filesystem::create_directories(file().parent_path());
  // The table has the right columns, stands alone and has no application id set, which is what
  // tells this file from the refused ones above.
  runSql(file(),
         "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
         "INSERT INTO kv VALUES('k', 'kept');");
  {
    SqliteKeyValueStore store(file());
    EXPECT_EQ(store.access(), StoreAccess::readWrite);
    EXPECT_EQ(store.read("k"), "kept");
  }
  SqliteKeyValueStore again(file());
  EXPECT_EQ(again.access(), StoreAccess::readWrite);
  EXPECT_EQ(again.read("k"), "kept");
}

TEST_F(SqliteKeyValueStoreTest, TheJournalKeepsChangesByBaseUntilTheEntryIsWrittenWhole) {
  SqliteKeyValueStore store(file());
  ASSERT_TRUE(store.write("entry", "v1"));
  for (const char* change : {"one", "two", "three"}) {
    ASSERT_TRUE(store.appendChange("entry", "base-1", change));
  }
  // The same entry with another base, then the same base with another entry: neither may turn up
  // in the list for "entry" and "base-1".
  ASSERT_TRUE(store.appendChange("entry", "base-0", "stale"));
  ASSERT_TRUE(store.appendChange("other", "base-1", "elsewhere"));
  EXPECT_EQ(store.changes("entry", "base-1"), (std::vector<std::string>{"one", "two", "three"}));
  // Seen by another connection, as after a restart.
  EXPECT_EQ(SqliteKeyValueStore(file()).changes("entry", "base-0"),
            (std::vector<std::string>{"stale"}));
  const std::string_view whole[] = {"v", "2"};
  // A whole write drops the entry's changes for both bases, here through a second connection, and
  // leaves those of "other" in place.
  ASSERT_TRUE(store.connectAgain()->write("entry", whole));
  EXPECT_EQ(store.changes("entry", "base-1"), std::vector<std::string>{});
  EXPECT_EQ(store.changes("entry", "base-0"), std::vector<std::string>{});
  EXPECT_EQ(store.changes("other", "base-1"), (std::vector<std::string>{"elsewhere"}));
}

// As a user without the right to write there: as nobody when the tests run as root.
bool asUnprivilegedUser(const std::function<bool()>& check) {
  // The check runs in the child, where a failed EXPECT would not reach the parent's result, so the
  // answer travels back as the exit code.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first: once the user is no longer root, setgid would be refused.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SqliteKeyValueStoreTest, AFolderThatCannotBeWrittenIsOpenedToBeRead) {
  {
    SqliteKeyValueStore store(file());
    ASSERT_TRUE(store.write("k", "readable"));
    ASSERT_TRUE(store.appendChange("k", "b", "change"));
  }
  namespace fs = std::filesystem;
  for (const fs::path& path : {folder_, file().parent_path()}) {
    // Read and enter but no write, so SQLite cannot create its side files here.
    fs::permissions(path, fs::perms(0555));
  }
  fs::permissions(file(), fs::perms(0444));
  const std::string before = contents(file());
  EXPECT_TRUE(asUnprivilegedUser([&] {
    SqliteKeyValueStore store(file());
    return store.access() == StoreAccess::readOnly && store.read("k") == "readable" &&
           store.changes("k", "b") == std::vector<std::string>{"change"} &&
           !store.write("k", "v") && !store.appendChange("k", "b", "c") &&
           store.connectAgain()->access() == StoreAccess::readOnly;
  }));
  EXPECT_EQ(contents(file()), before);
  for (const fs::path& path : {folder_, file().parent_path()}) {
    // TearDown needs the write permission back to empty the folders.
    fs::permissions(path, fs::perms(0700));
  }
}

// A writer killed at any instant leaves every entry whole: either as before or as after.
TEST_F(SqliteKeyValueStoreTest, KillNineDuringWritesLeavesEveryEntryWhole) {
  // Long enough to span many database pages, so a kill can fall in the middle of a write.
  const std::string before(300000, 'a');
  const std::string after(300000, 'b');
  for (int round = 0; round < 12; ++round) {
    ASSERT_TRUE(SqliteKeyValueStore(file()).write("entry", before));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SqliteKeyValueStore store(file());
      // The loop has no end of its own; only the kill below stops the child.
      for (int i = 0;; ++i) (void)store.write("entry", i % 2 == 0 ? after : before);
    }
    // From 20 ms in round 0 to 207 ms in round 11, so the kills land at different points of the
    // writing.
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 17 * round));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    // The child has been waited for, so its locks are gone, and opening here has to recover from
    // whatever the killed writer left.
    SqliteKeyValueStore store(file());
    const auto value = store.read("entry");
    ASSERT_TRUE(value && *value) << "round " << round;
    EXPECT_TRUE(**value == before || **value == after)
        << "round " << round << ": a torn value of " << (*value)->size() << " bytes";
  }
}

}  // namespace
}  // namespace tessellon

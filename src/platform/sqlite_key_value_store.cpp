#include "platform/sqlite_key_value_store.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/app_identity.hpp"

namespace tessellon {
namespace {

// WAL with full sync: every committed write survives a crash or power loss, readers in other
// processes never see half a transaction, and a writer waits for another process's write. Entries
// are read and written whole, once each, so a page cache would only hold memory: 512 KiB is enough
// for the table's inner pages.
constexpr const char* kSetup =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "PRAGMA cache_size=-512;"
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);";
constexpr int kBusyTimeoutMs = 10000;

void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Tasks and notes are private. Folders that already exist are left as they are: one may be a
// folder the user chose. SQLite gives its WAL and shared-memory files the mode of the database
// file; those of an older run are tightened here too.
void preparePrivateFile(const std::filesystem::path& file) {
  std::filesystem::path folder;
  for (const auto& part : file.parent_path()) {
    folder /= part;
    ::mkdir(folder.c_str(), 0700);
  }
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) ::close(fd);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    ::chmod((file.string() + suffix).c_str(), 0600);
  }
}

}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore(const std::filesystem::path& file) : file_(file) {
  preparePrivateFile(file);
  sqlite3* opened = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  const int status = sqlite3_open_v2(file.c_str(), &opened, flags, nullptr);
  // Owned even when opening failed: SQLite may have allocated the handle all the same.
  SqliteConnection db(opened);
  if (status != SQLITE_OK) return;
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  if (sqlite3_exec(db.get(), kSetup, nullptr, nullptr, nullptr) != SQLITE_OK) return;
  db_ = std::move(db);
  read_ = prepare("SELECT value FROM kv WHERE key = ?1");
  write_ = prepare(
      "INSERT INTO kv(key, value) VALUES(?1, ?2) "
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  remove_ = prepare("DELETE FROM kv WHERE key = ?1");
  if (!read_ || !write_ || !remove_) {
    read_.reset();
    write_.reset();
    remove_.reset();
    db_.reset();
  }
}

SqliteStatement SqliteKeyValueStore::prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db_.get(), sql, -1, &statement, nullptr);
  return SqliteStatement(statement);
}

Error SqliteKeyValueStore::failure() const {
  if (db_ == nullptr) return {ErrorOrigin::store, "could not open " + file_.string()};
  if (readFailed_) return {ErrorOrigin::store, "could not read " + file_.string()};
  return {ErrorOrigin::store, sqlite3_errmsg(db_.get())};
}

Result<std::optional<std::string>> SqliteKeyValueStore::read(std::string_view key) {
  if (!readable()) return failure();
  sqlite3_stmt* statement = read_.get();
  bindText(statement, 1, key);
  std::optional<std::string> value;
  const int step = sqlite3_step(statement);
  if (step == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    const int size = sqlite3_column_bytes(statement, 0);
    value.emplace(text == nullptr ? "" : std::string(text, static_cast<std::size_t>(size)));
  }
  Result<std::optional<std::string>> result = std::move(value);
  if (step != SQLITE_ROW && step != SQLITE_DONE) {
    result = failure();
    readFailed_ = true;  // a damaged or locked file: the entry may well exist
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return result;
}

Result<void> SqliteKeyValueStore::run(sqlite3_stmt* statement) {
  Result<void> result;
  if (sqlite3_step(statement) != SQLITE_DONE) result = failure();
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return result;
}

Result<void> SqliteKeyValueStore::write(std::string_view key, std::string_view value) {
  if (!readable()) return failure();
  bindText(write_.get(), 1, key);
  bindText(write_.get(), 2, value);
  return run(write_.get());
}

Result<void> SqliteKeyValueStore::remove(std::string_view key) {
  if (!readable()) return failure();
  bindText(remove_.get(), 1, key);
  return run(remove_.get());
}

std::unique_ptr<KeyValueStore> SqliteKeyValueStore::connectAgain() const {
  return std::make_unique<SqliteKeyValueStore>(file_);
}

std::filesystem::path SqliteKeyValueStore::defaultFile() {
  return std::filesystem::path(g_get_user_data_dir()) / kApplicationId / "workspace.sqlite3";
}

}  // namespace tessellon

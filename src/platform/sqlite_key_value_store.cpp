#include "platform/sqlite_key_value_store.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "platform/app_identity.hpp"

namespace tessellon {
namespace {

// Marks the file as ours in its header, so that another program's database at the same path is
// recognised and left alone. "TSLN".
constexpr int kFileIdentity = 0x54534c4e;

// WAL with full sync: every committed write survives a crash or power loss, readers in other
// processes never see half a transaction, and a writer waits for another process's write. Entries
// are read and written whole, once each, so a page cache would only hold memory: 512 KiB is enough
// for the tables' inner pages.
constexpr const char* kSetup =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "PRAGMA cache_size=-512;"
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS journal(seq INTEGER PRIMARY KEY, key TEXT NOT NULL,"
    " base TEXT NOT NULL, change TEXT NOT NULL);";
constexpr int kBusyTimeoutMs = 10000;

void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Tasks and notes are private. Folders that already exist are left as they are: one may be a
// folder the user chose. SQLite gives its WAL and shared-memory files the mode of the database
// file; those of an older run are tightened here too.
//
// Nothing here opens an existing database file: closing any descriptor of a file drops every
// POSIX lock this process holds on it, and another process would then believe it had the file to
// itself, checkpoint it and delete the write-ahead log under this one's feet.
void preparePrivateFile(const std::filesystem::path& file) {
  std::filesystem::path folder;
  for (const auto& part : file.parent_path()) {
    folder /= part;
    ::mkdir(folder.c_str(), 0700);
  }
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) ::close(fd);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    ::chmod((file.string() + suffix).c_str(), 0600);
  }
}

// A "file:" URI for the path, so that query parameters can follow.
std::string fileUri(const std::filesystem::path& file, std::string_view parameters) {
  std::string uri = "file:";
  for (const unsigned char c : file.string()) {
    if (g_ascii_isalnum(static_cast<char>(c)) ||
        std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos) {
      uri += static_cast<char>(c);
    } else {
      constexpr std::string_view kHex = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  uri += '?';
  uri += parameters;
  return uri;
}

SqliteStatement prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  return SqliteStatement(statement);
}

// What the file is, from its header and its tables; the SQLite status when it cannot be read.
enum class FileKind { ours, olderOurs, empty, foreign };
struct Identity {
  FileKind kind = FileKind::foreign;
  int status = SQLITE_OK;
};

Identity identify(sqlite3* db) {
  const SqliteStatement applicationId = prepare(db, "PRAGMA application_id");
  if (!applicationId) return {.status = sqlite3_errcode(db)};
  if (const int step = sqlite3_step(applicationId.get()); step != SQLITE_ROW)
    return {.status = step};
  const int id = sqlite3_column_int(applicationId.get(), 0);
  if (id == kFileIdentity) return {.kind = FileKind::ours};
  if (id != 0) return {.kind = FileKind::foreign};

  // Before the header was marked, the file held the entries' table and, later, their journal.
  const SqliteStatement tables = prepare(db,
                                         "SELECT name FROM sqlite_schema WHERE type = 'table' AND "
                                         "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
  if (!tables) return {.status = sqlite3_errcode(db)};
  bool any = false;
  int step;
  while ((step = sqlite3_step(tables.get())) == SQLITE_ROW) {
    const std::string_view name =
        reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0));
    if (name != "kv" && name != "journal") return {.kind = FileKind::foreign};
    any = true;
  }
  if (step != SQLITE_DONE) return {.status = step};
  if (!any) return {.kind = FileKind::empty};
  const SqliteStatement columns =
      prepare(db, "SELECT name FROM pragma_table_info('kv') ORDER BY cid");
  if (!columns) return {.status = sqlite3_errcode(db)};
  std::string names;
  while (sqlite3_step(columns.get()) == SQLITE_ROW) {
    names += reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
    names += ' ';
  }
  return {.kind = names == "key value " ? FileKind::olderOurs : FileKind::foreign};
}

// The file's folder or the file itself cannot be written: the store can only be read.
bool onlyReadable(int status) {
  const int primary = status & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore(const std::filesystem::path& file) : file_(file) {
  preparePrivateFile(file);
  open();
}

SqliteKeyValueStore::SqliteKeyValueStore(const std::filesystem::path& file, AnotherConnection)
    : file_(file) {
  open();
}

void SqliteKeyValueStore::open() {
  sqlite3* opened = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  const int status = sqlite3_open_v2(file_.c_str(), &opened, flags, nullptr);
  // Owned even when opening failed: SQLite may have allocated the handle all the same.
  SqliteConnection db(opened);
  if (status != SQLITE_OK) {
    if (onlyReadable(status)) openReadOnly();
    return;
  }
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  if (sqlite3_db_readonly(db.get(), "main") == 1) return openReadOnly();
  const Identity identity = identify(db.get());
  if (identity.status != SQLITE_OK) {
    if (onlyReadable(identity.status)) openReadOnly();
    return;
  }
  if (identity.kind == FileKind::foreign) {
    access_ = StoreAccess::foreign;
    return;
  }
  if (sqlite3_exec(db.get(), kSetup, nullptr, nullptr, nullptr) != SQLITE_OK) {
    if (onlyReadable(sqlite3_extended_errcode(db.get()))) openReadOnly();
    return;
  }
  if (identity.kind != FileKind::ours &&
      sqlite3_exec(db.get(), ("PRAGMA application_id=" + std::to_string(kFileIdentity)).c_str(),
                   nullptr, nullptr, nullptr) != SQLITE_OK) {
    return;
  }
  db_ = std::move(db);
  statements_ = {
      .read = prepare(db_.get(), "SELECT value FROM kv WHERE key = ?1"),
      .write = prepare(db_.get(),
                       "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
      .rowOf = prepare(db_.get(), "SELECT rowid FROM kv WHERE key = ?1"),
      .remove = prepare(db_.get(), "DELETE FROM kv WHERE key = ?1"),
      .dropJournal = prepare(db_.get(), "DELETE FROM journal WHERE key = ?1"),
      .append = prepare(db_.get(), "INSERT INTO journal(key, base, change) VALUES(?1, ?2, ?3)"),
      .changes = prepare(db_.get(),
                         "SELECT change FROM journal WHERE key = ?1 AND base = ?2 ORDER BY seq"),
  };
  const auto& s = statements_;
  if (!s.read || !s.write || !s.rowOf || !s.remove || !s.dropJournal || !s.append || !s.changes) return close();
  access_ = StoreAccess::readWrite;
}

// A read-only folder has no room for the write-ahead log's files: when they are not there already,
// the file is read as one that nobody changes, which holds while this program keeps the folder.
void SqliteKeyValueStore::openReadOnly() {
  for (const char* parameters : {"mode=ro", "mode=ro&immutable=1"}) {
    sqlite3* opened = nullptr;
    const int status =
        sqlite3_open_v2(fileUri(file_, parameters).c_str(), &opened,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX, nullptr);
    SqliteConnection db(opened);
    if (status != SQLITE_OK) continue;
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    const Identity identity = identify(db.get());
    if (identity.status != SQLITE_OK) {
      if (onlyReadable(identity.status)) continue;
      return;
    }
    if (identity.kind == FileKind::foreign) {
      access_ = StoreAccess::foreign;
      return;
    }
    db_ = std::move(db);
    statements_.read = prepare(db_.get(), "SELECT value FROM kv WHERE key = ?1");
    // A file from before the journal has none.
    statements_.changes =
        prepare(db_.get(), "SELECT change FROM journal WHERE key = ?1 AND base = ?2 ORDER BY seq");
    if (!statements_.read) return close();
    access_ = StoreAccess::readOnly;
    return;
  }
}

void SqliteKeyValueStore::close() {
  statements_ = {};
  db_.reset();
}

Error SqliteKeyValueStore::failure() const {
  switch (access_) {
    case StoreAccess::foreign:
      return {ErrorOrigin::store, file_.string() + " belongs to another program"};
    case StoreAccess::readOnly:
      return {ErrorOrigin::store, file_.string() + " can only be read"};
    case StoreAccess::unreadable:
      if (db_ == nullptr) return {ErrorOrigin::store, "could not open " + file_.string()};
      return {ErrorOrigin::store, "could not read " + file_.string()};
    case StoreAccess::readWrite:
      break;
  }
  return {ErrorOrigin::store, sqlite3_errmsg(db_.get())};
}

Result<std::optional<std::string>> SqliteKeyValueStore::read(std::string_view key) {
  if (!readable()) return failure();
  sqlite3_stmt* statement = statements_.read.get();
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
    result = Error{ErrorOrigin::store, "could not read " + file_.string()};
    access_ = StoreAccess::unreadable;  // a damaged or locked file: the entry may well exist
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return result;
}

Result<std::vector<std::string>> SqliteKeyValueStore::changes(std::string_view key,
                                                              std::string_view base) {
  if (!readable()) return failure();
  std::vector<std::string> found;
  sqlite3_stmt* statement = statements_.changes.get();
  if (statement == nullptr) return found;
  bindText(statement, 1, key);
  bindText(statement, 2, base);
  int step;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    const int size = sqlite3_column_bytes(statement, 0);
    found.emplace_back(text == nullptr ? "" : std::string(text, static_cast<std::size_t>(size)));
  }
  Result<std::vector<std::string>> result = std::move(found);
  if (step != SQLITE_DONE) {
    result = Error{ErrorOrigin::store, "could not read " + file_.string()};
    access_ = StoreAccess::unreadable;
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

Result<void> SqliteKeyValueStore::inTransaction(const std::function<Result<void>()>& steps) {
  if (sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return failure();
  }
  Result<void> done = steps();
  if (done && sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    done = failure();
  }
  if (!done) (void)sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  return done;
}

// A value of one piece is stored as text. One of many pieces is made room for and then written
// piece by piece into its place, so that neither the program nor SQLite ever holds it whole: it is
// stored as a blob of the same bytes, which reads back as the same text.
Result<void> SqliteKeyValueStore::write(std::string_view key, TextPieces value) {
  if (!writable()) return failure();
  return inTransaction([&]() -> Result<void> {
    sqlite3_stmt* statement = statements_.write.get();
    bindText(statement, 1, key);
    if (value.size() == 1) {
      bindText(statement, 2, value.front());
    } else {
      sqlite3_uint64 size = 0;
      for (std::string_view piece : value) size += piece.size();
      sqlite3_bind_zeroblob64(statement, 2, size);
    }
    if (auto written = run(statement); !written) return written;
    if (value.size() != 1) {
      if (auto filled = fillIn(key, value); !filled) return filled;
    }
    bindText(statements_.dropJournal.get(), 1, key);
    return run(statements_.dropJournal.get());
  });
}

Result<void> SqliteKeyValueStore::fillIn(std::string_view key, TextPieces value) {
  sqlite3_stmt* statement = statements_.rowOf.get();
  bindText(statement, 1, key);
  const bool found = sqlite3_step(statement) == SQLITE_ROW;
  const sqlite3_int64 row = found ? sqlite3_column_int64(statement, 0) : 0;
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  sqlite3_blob* opened = nullptr;
  if (!found || sqlite3_blob_open(db_.get(), "main", "kv", "value", row, 1, &opened) != SQLITE_OK) {
    sqlite3_blob_close(opened);
    return failure();
  }
  SqliteBlob blob(opened);
  int offset = 0;
  for (std::string_view piece : value) {
    const int size = static_cast<int>(piece.size());
    if (sqlite3_blob_write(blob.get(), piece.data(), size, offset) != SQLITE_OK) return failure();
    offset += size;
  }
  return {};
}

Result<void> SqliteKeyValueStore::remove(std::string_view key) {
  if (!writable()) return failure();
  bindText(statements_.remove.get(), 1, key);
  return run(statements_.remove.get());
}

Result<void> SqliteKeyValueStore::appendChange(std::string_view key, std::string_view base,
                                               std::string_view change) {
  if (!writable()) return failure();
  sqlite3_stmt* statement = statements_.append.get();
  bindText(statement, 1, key);
  bindText(statement, 2, base);
  bindText(statement, 3, change);
  return run(statement);
}

std::unique_ptr<KeyValueStore> SqliteKeyValueStore::connectAgain() const {
  return std::unique_ptr<KeyValueStore>(new SqliteKeyValueStore(file_, AnotherConnection{}));
}

std::filesystem::path SqliteKeyValueStore::defaultFile() {
  return std::filesystem::path(g_get_user_data_dir()) / kApplicationId / "workspace.sqlite3";
}

}  // namespace tessellon

#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/key_value_store.hpp"
#include "platform/sqlite_handles.hpp"

namespace tessellon {

// One SQLite file: table kv(key TEXT PRIMARY KEY, value TEXT NOT NULL) and the entries' journal,
// the file marked as ours in its header. Several processes may share the file. The file and the
// folders made for it are the owner's alone. Another program's database is never changed; a file
// that cannot be written is opened to be read.
class SqliteKeyValueStore final : public KeyValueStore {
 public:
  explicit SqliteKeyValueStore(const std::filesystem::path& file);
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  Result<std::optional<std::string>> read(std::string_view key) override;
  using KeyValueStore::write;
  Result<void> write(std::string_view key, TextPieces value) override;
  Result<void> remove(std::string_view key) override;
  Result<void> appendChange(std::string_view key, std::string_view base,
                            std::string_view change) override;
  Result<std::vector<std::string>> changes(std::string_view key, std::string_view base) override;
  StoreAccess access() const override { return access_; }
  std::string location() const override { return file_.string(); }
  std::unique_ptr<KeyValueStore> connectAgain() const override;

  // $XDG_DATA_HOME/<application id>/workspace.sqlite3
  static std::filesystem::path defaultFile();

 private:
  // A further connection leaves the file as the first one found it.
  struct AnotherConnection {};
  SqliteKeyValueStore(const std::filesystem::path& file, AnotherConnection);
  void open();
  void openReadOnly();
  void close();
  Result<void> run(sqlite3_stmt* statement);
  Result<void> fillIn(std::string_view key, TextPieces value);
  Result<void> inTransaction(const std::function<Result<void>()>& steps);
  Error failure() const;

  std::filesystem::path file_;
  StoreAccess access_ = StoreAccess::unreadable;
  SqliteConnection db_;
  // After the connection, so that they are finalised before it closes.
  struct Statements {
    SqliteStatement read, write, rowOf, remove, dropJournal, append, changes;
  } statements_;
};

}  // namespace tessellon

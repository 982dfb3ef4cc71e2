#pragma once

#include <filesystem>
#include <memory>

#include "platform/key_value_store.hpp"
#include "platform/sqlite_handles.hpp"

namespace tessellon {

// One SQLite file, table kv(key TEXT PRIMARY KEY, value TEXT NOT NULL). Several processes may
// share the file. The file and the folders made for it are the owner's alone. A file that
// cannot be opened, or an entry that cannot be read, makes an unreadable store.
class SqliteKeyValueStore final : public KeyValueStore {
 public:
  explicit SqliteKeyValueStore(const std::filesystem::path& file);
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  Result<std::optional<std::string>> read(std::string_view key) override;
  Result<void> write(std::string_view key, std::string_view value) override;
  Result<void> remove(std::string_view key) override;
  bool readable() const override { return db_ != nullptr && !readFailed_; }
  std::string location() const override { return file_.string(); }
  std::unique_ptr<KeyValueStore> connectAgain() const override;

  // $XDG_DATA_HOME/<application id>/workspace.sqlite3
  static std::filesystem::path defaultFile();

 private:
  SqliteStatement prepare(const char* sql);
  Result<void> run(sqlite3_stmt* statement);
  Error failure() const;

  std::filesystem::path file_;
  SqliteConnection db_;
  bool readFailed_ = false;
  // After the connection, so that they are finalised before it closes.
  SqliteStatement read_, write_, remove_;
};

}  // namespace tessellon

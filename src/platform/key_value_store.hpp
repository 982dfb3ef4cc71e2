#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace tessellon {

// A value as pieces one after the other: a large entry need not be joined in memory to be written.
using TextPieces = std::span<const std::string_view>;

inline std::string joined(TextPieces pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string text;
  text.reserve(size);
  for (std::string_view piece : pieces) text += piece;
  return text;
}

// What a store lets the program do with what it holds.
enum class StoreAccess {
  readWrite,
  // Everything can be read, nothing can be written (a read-only folder or file).
  readOnly,
  // The file belongs to another program: it is neither read nor written.
  foreign,
  // The file could not be opened, or an entry could not be read.
  unreadable,
};

// Text values under text keys, read and written synchronously. A store that cannot be read fails
// its reads and writes with an error of origin `store`.
//
// An entry may have a journal: small changes to it kept beside it, so that a change is durable
// without the entry being written whole. Each change names the text of the entry it applies to
// (its base); writing the entry whole drops its journal.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  // Nothing for a key without an entry.
  virtual Result<std::optional<std::string>> read(std::string_view key) = 0;
  // Each write is atomic and durable, and drops the entry's journal with it.
  virtual Result<void> write(std::string_view key, TextPieces value) = 0;
  Result<void> write(std::string_view key, std::string_view value) {
    return write(key, TextPieces(&value, 1));
  }
  virtual Result<void> remove(std::string_view key) = 0;
  // Adds one change to the journal of `key`, atomically and durably.
  virtual Result<void> appendChange(std::string_view key, std::string_view base,
                                    std::string_view change) = 0;
  // The changes to `key` made on `base`, oldest first; those made on another base are left out.
  virtual Result<std::vector<std::string>> changes(std::string_view key, std::string_view base) = 0;
  // Once a store could not be opened or an entry could not be read, what it holds is unknown, so
  // from then on it refuses every write rather than replace what it could not read.
  virtual StoreAccess access() const = 0;
  // Where the entries are kept, as the user would look for them.
  virtual std::string location() const = 0;
  // A connection of its own to the same entries, for use on another thread.
  virtual std::unique_ptr<KeyValueStore> connectAgain() const = 0;

  bool readable() const {
    const StoreAccess now = access();
    return now == StoreAccess::readWrite || now == StoreAccess::readOnly;
  }
  bool writable() const { return access() == StoreAccess::readWrite; }
};

}  // namespace tessellon

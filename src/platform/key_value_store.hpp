#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace tessellon {

// Text values under text keys, read and written synchronously. An unreadable store fails its
// reads and writes with an error of origin `store`.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  // Nothing for a key without an entry.
  virtual Result<std::optional<std::string>> read(std::string_view key) = 0;
  // Each write is atomic and durable.
  virtual Result<void> write(std::string_view key, std::string_view value) = 0;
  virtual Result<void> remove(std::string_view key) = 0;
  // False once the store could not be opened or an entry could not be read: what it holds is
  // unknown, so from then on it refuses every write rather than replace what it could not read.
  virtual bool readable() const = 0;
  // Where the entries are kept, as the user would look for them.
  virtual std::string location() const = 0;
  // A connection of its own to the same entries, for use on another thread.
  virtual std::unique_ptr<KeyValueStore> connectAgain() const = 0;
};

}  // namespace tessellon

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessellon {

// Text values under text keys, read and written synchronously. An unreachable store reads as
// holding nothing and fails its writes.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual std::optional<std::string> read(std::string_view key) = 0;
  // Each write is atomic and durable; false when it did not happen.
  virtual bool write(std::string_view key, std::string_view value) = 0;
  virtual bool remove(std::string_view key) = 0;
};

}  // namespace tessellon

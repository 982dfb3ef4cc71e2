#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_value_store.hpp"
#include "platform/result.hpp"

namespace tessellon {

struct SnapshotFile {
  std::string name;
  std::uint64_t bytes = 0;

  bool operator==(const SnapshotFile&) const = default;
};

// A private folder of files that are each written once, whole, and later read or removed: the
// workspace's earlier versions. May be used from any thread. Failures are of origin `file`.
class SnapshotFolder {
 public:
  virtual ~SnapshotFolder() = default;
  // The complete files, in no particular order; a file being written is never among them.
  virtual Result<std::vector<SnapshotFile>> list() const = 0;
  // Adds a file under a plain name, all of it or nothing even if the process dies meanwhile. It
  // never replaces a file, and touches no other.
  virtual Result<void> write(std::string_view name, TextPieces text) = 0;
  virtual Result<std::string> read(std::string_view name) const = 0;
  virtual Result<void> remove(std::string_view name) = 0;
  // Where the files are, for people.
  virtual std::filesystem::path location() const = 0;
};

}  // namespace tessellon

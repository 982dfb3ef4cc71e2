#pragma once

#include <filesystem>

#include "platform/snapshot_folder.hpp"

namespace tessellon {

// Snapshot files in one directory, created when first written to, readable by their owner only.
// A file is written under a temporary name in the same directory, synced, renamed into place
// without replacing anything, and the directory synced: a crash leaves at most a temporary file,
// which is never listed and is cleared by a later write.
class DirectorySnapshotFolder final : public SnapshotFolder {
 public:
  explicit DirectorySnapshotFolder(std::filesystem::path directory)
      : directory_(std::move(directory)) {}

  Result<std::vector<SnapshotFile>> list() const override;
  Result<void> write(std::string_view name, TextPieces text) override;
  Result<std::string> read(std::string_view name) const override;
  Result<void> remove(std::string_view name) override;
  std::filesystem::path location() const override { return directory_; }

 private:
  std::filesystem::path directory_;
};

}  // namespace tessellon

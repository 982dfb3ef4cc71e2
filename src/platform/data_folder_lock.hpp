#pragma once

#include <filesystem>

#include "platform/result.hpp"

namespace tessellon {

// An exclusive hold on the folder that keeps a workspace, for as long as the object lives. Every
// save writes the whole workspace entry, so two writers of one folder would silently undo each
// other's changes. The lock is the kernel's (flock): it goes with the process, even on a crash.
class DataFolderLock {
 public:
  // Creates the folder when missing. Otherwise an error of origin `store` whose message is the one
  // line that says why the folder cannot be held: another process has it, or it cannot be made or
  // opened.
  static Result<DataFolderLock> acquire(const std::filesystem::path& folder);

  ~DataFolderLock();
  DataFolderLock(DataFolderLock&& other) noexcept;
  DataFolderLock& operator=(DataFolderLock&&) = delete;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int descriptor) : descriptor_(descriptor) {}
  int descriptor_;
};

}  // namespace tessellon

/*
 * Maps snapshot names to their texts behind a mutex that each of the listing, writing, reading and
 * removing methods takes, so they can be called from several threads. A snapshot is written once:
 * a second write to a name fails and keeps the first text, until `remove` frees the name.
 */
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/snapshot_folder.hpp"

namespace tessellon::testing {

// Keeps snapshot files in memory; can be told to fail its writes.
class MemorySnapshotFolder final : public SnapshotFolder {
 public:
  Result<std::vector<SnapshotFile>> list() const override {
    std::lock_guard lock(mutex_);
    std::vector<SnapshotFile> listed;
    for (const auto& [name, text] : files) listed.push_back({name, text.size()});
    return listed;
  }
  Result<void> write(std::string_view name, TextPieces text) override {
    // Called before the lock is taken, so the hook may block or use the folder itself; under the
    // lock, calling `list` from it would lock the same mutex twice.
    if (beforeWrite) beforeWrite();
    std::lock_guard lock(mutex_);
    if (failing) return failure;
    if (files.contains(std::string(name))) return Error{ErrorOrigin::file, "exists"};
    files.emplace(name, joined(text));
    return {};
  }
  Result<std::string> read(std::string_view name) const override {
    std::lock_guard lock(mutex_);
    const auto found = files.find(std::string(name));
    if (found == files.end()) return Error{ErrorOrigin::file, "no such file"};
    return found->second;
  }
  // Removing a name that is not there succeeds too.
  Result<void> remove(std::string_view name) override {
    std::lock_guard lock(mutex_);
    files.erase(std::string(name));
    return {};
  }
  std::filesystem::path location() const override { return "/home/user/.local/share/snapshots"; }

  std::function<void()> beforeWrite;
  bool failing = false;
  Error failure{ErrorOrigin::file, "disk full"};
  // Direct access bypasses the mutex, so it must not overlap with calls from another thread.
  std::map<std::string, std::string> files;

 private:
  mutable std::mutex mutex_;
};

}  // namespace tessellon::testing

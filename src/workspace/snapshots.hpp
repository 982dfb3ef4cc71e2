#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/snapshot_folder.hpp"
#include "records/snapshot_label.hpp"
#include "records/workspace_journal.hpp"

namespace tessellon {

struct StoredSnapshot {
  std::string name;
  SnapshotLabel label;
  std::uint64_t bytes = 0;

  bool operator==(const StoredSnapshot&) const = default;
};

// The folder's snapshots, newest first; files of other names are not among them.
Result<std::vector<StoredSnapshot>> listSnapshots(const SnapshotFolder& folder);

// How many earlier versions are kept: the latest of those taken for an event (import, restore,
// migration), those taken for a day in the last days, and no more bytes in all than a multiple
// of the workspace's size or a floor, whichever is larger. The newest is always kept.
struct SnapshotLimits {
  std::size_t events = 10;
  int days = 14;
  std::uint64_t workspaceMultiple = 20;
  std::uint64_t floorBytes = 50ull << 20;
};

// The names to remove from `snapshots` (newest first) at `nowMs`, for a workspace of
// `workspaceBytes`.
std::vector<std::string> snapshotsToRemove(const std::vector<StoredSnapshot>& snapshots,
                                           std::int64_t nowMs, std::uint64_t workspaceBytes,
                                           const SnapshotLimits& limits = {});

// Writes the workspace as `parts` hold it as a new snapshot taken at `nowMs`, then removes those
// the limits no longer keep. The new file is complete before any other is removed.
Result<void> keepSnapshot(SnapshotFolder& folder, SnapshotReason reason,
                          const WorkspaceEntryParts& parts, std::int64_t nowMs,
                          const SnapshotLimits& limits = {});

}  // namespace tessellon

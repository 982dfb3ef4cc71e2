#include "workspace/snapshots.hpp"

#include <algorithm>

namespace tessellon {
namespace {

constexpr std::int64_t kDayMs = 86'400'000;

}  // namespace

Result<std::vector<StoredSnapshot>> listSnapshots(const SnapshotFolder& folder) {
  auto files = folder.list();
  if (!files) return files.error();
  std::vector<StoredSnapshot> snapshots;
  for (SnapshotFile& file : *files) {
    if (auto label = readSnapshotFileName(file.name)) {
      snapshots.push_back({std::move(file.name), *label, file.bytes});
    }
  }
  // Names break ties, so that the order never depends on the directory's.
  std::ranges::sort(snapshots, [](const StoredSnapshot& a, const StoredSnapshot& b) {
    if (a.label.takenAtMs != b.label.takenAtMs) return a.label.takenAtMs > b.label.takenAtMs;
    return a.name > b.name;
  });
  return snapshots;
}

std::vector<std::string> snapshotsToRemove(const std::vector<StoredSnapshot>& snapshots,
                                           std::int64_t nowMs, std::uint64_t workspaceBytes,
                                           const SnapshotLimits& limits) {
  const std::uint64_t budget =
      std::max(workspaceBytes * limits.workspaceMultiple, limits.floorBytes);
  const std::int64_t oldestDaily = nowMs - limits.days * kDayMs;
  std::vector<std::string> removed;
  std::size_t events = 0;
  std::uint64_t kept = 0;
  for (const StoredSnapshot& snapshot : snapshots) {
    const bool byItsKind = snapshotReasonWord(snapshot.label.reason).event
                               ? events++ < limits.events
                               : snapshot.label.takenAtMs > oldestDaily;
    const bool newest = &snapshot == &snapshots.front();
    if (newest || (byItsKind && kept + snapshot.bytes <= budget)) {
      kept += snapshot.bytes;
    } else {
      removed.push_back(snapshot.name);
    }
  }
  return removed;
}

Result<void> keepSnapshot(SnapshotFolder& folder, SnapshotReason reason,
                          const WorkspaceEntryParts& parts, std::int64_t nowMs,
                          const SnapshotLimits& limits) {
  auto earlier = listSnapshots(folder);
  if (!earlier) return earlier.error();
  SnapshotLabel label{nowMs, reason, parts.tasks.size(), parts.notes.size()};
  // Two in the same millisecond (an import right after a day's first change) get their own names.
  auto taken = [&](const std::string& name) {
    return std::ranges::find(*earlier, name, &StoredSnapshot::name) != earlier->end();
  };
  while (taken(snapshotFileName(label))) ++label.takenAtMs;
  const std::string name = snapshotFileName(label);

  const std::vector<std::string_view> text = parts.pieces();
  if (auto written = folder.write(name, text); !written) return written;
  std::uint64_t bytes = 0;
  for (std::string_view piece : text) bytes += piece.size();
  // First even if the clock went back: the one just written is never removed.
  earlier->insert(earlier->begin(), StoredSnapshot{name, label, bytes});
  // One that cannot be removed now is removed by a later snapshot.
  for (const std::string& old : snapshotsToRemove(*earlier, nowMs, bytes, limits)) {
    (void)folder.remove(old);
  }
  return {};
}

}  // namespace tessellon

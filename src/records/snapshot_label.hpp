#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "localisation/message_catalogue.hpp"
#include "records/priority_status.hpp"

namespace tessellon {

// Why an earlier version of the workspace was kept.
enum class SnapshotReason { daily, beforeImport, beforeRestore, beforeMigration };

// A reason: the word its file name carries, the catalogue key of its label, and whether it is
// kept for an event (counted) rather than for a day (aged).
struct SnapshotReasonWord {
  SnapshotReason value;
  std::string_view word;
  MessageKey label;
  bool event;
};

inline constexpr SnapshotReasonWord kSnapshotReasonWords[] = {
    {SnapshotReason::daily, "daily", "snapshotDaily", false},
    {SnapshotReason::beforeImport, "import", "snapshotBeforeImport", true},
    {SnapshotReason::beforeRestore, "restore", "snapshotBeforeRestore", true},
    {SnapshotReason::beforeMigration, "migration", "snapshotBeforeMigration", true},
};
static_assert(inValueOrder(kSnapshotReasonWords));

const SnapshotReasonWord& snapshotReasonWord(SnapshotReason reason);

// What a snapshot's file name says of it, so that listing them reads no file.
struct SnapshotLabel {
  std::int64_t takenAtMs = 0;
  SnapshotReason reason = SnapshotReason::daily;
  std::size_t tasks = 0;
  std::size_t notes = 0;

  bool operator==(const SnapshotLabel&) const = default;
};

// "2026-03-07T09-15-02.042Z_import_12t_3n.json": the UTC instant (colons would trouble other
// systems' file names), the reason's word and the counts.
std::string snapshotFileName(const SnapshotLabel& label);
// Nothing for a name of any other form, which the program then leaves alone.
std::optional<SnapshotLabel> readSnapshotFileName(std::string_view name);

}  // namespace tessellon

/*
 * Checks how workspace snapshots are named, rotated and kept, without a disk or a real clock. The
 * file name carries the whole label, so the first tests pin its text form and what must be
 * refused. Rotation is then tried on hand-made lists with freely chosen ages and sizes. The last
 * tests go through keepSnapshot and listSnapshots on an in-memory folder, where the caller passes
 * the time and old files go only after a successful write.
 */
#include "workspace/snapshots.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/memory_snapshot_folder.hpp"
#include "support/result_printer.hpp"

namespace tessellon {
namespace {

constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kMonday = 1'773'014'400'000;  // 2026-03-09T00:00:00.000Z

// The colons of the time become dashes, and 42 ms gives .042Z. The loop takes its reasons from the
// word table, so one added there is covered without a change here.
TEST(SnapshotFileName, SaysWhenWhyAndHowMuchAndReadsBackAsItWasWritten) {
  const SnapshotLabel label{kMonday + 42, SnapshotReason::beforeImport, 12, 3};
  EXPECT_EQ(snapshotFileName(label), "2026-03-09T00-00-00.042Z_import_12t_3n.json");
  for (const SnapshotReasonWord& word : kSnapshotReasonWords) {
    const SnapshotLabel each{kMonday, word.value, 0, 7};
    EXPECT_EQ(readSnapshotFileName(snapshotFileName(each)), each) << word.word;
  }
}

TEST(SnapshotFileName, AnyOtherNameIsNotASnapshot) {
  // After an empty and a foreign name come text before or after a good name, colons in the time, a
  // day that does not exist, an unknown reason, a missing t, a negative count and one field too
  // many.
  for (const char* name :
       {"", "notes.txt", ".writing-12-0-2026-03-09T00-00-00.042Z_import_1t_1n.json",
        "2026-03-09T00-00-00.042Z_import_1t_1n.json.bak",
        "2026-03-09T00:00:00.042Z_import_1t_1n.json", "2026-02-30T00-00-00.042Z_import_1t_1n.json",
        "2026-03-09T00-00-00.042Z_export_1t_1n.json", "2026-03-09T00-00-00.042Z_import_1_1n.json",
        "2026-03-09T00-00-00.042Z_import_-1t_1n.json",
        "2026-03-09T00-00-00.042Z_import_1t_1n_x.json"}) {
    EXPECT_EQ(readSnapshotFileName(name), std::nullopt) << name;
  }
}

// The size is only a number in the record, so the budget cases can claim 90 MB without holding it.
// Equal time and reason would give equal names, so callers vary the time.
StoredSnapshot snapshot(std::int64_t takenAtMs, SnapshotReason reason, std::uint64_t bytes = 10) {
  const SnapshotLabel label{takenAtMs, reason, 1, 0};
  return {snapshotFileName(label), label, bytes};
}

std::vector<std::string> namesOf(std::vector<StoredSnapshot> snapshots) {
  std::vector<std::string> names;
  for (const StoredSnapshot& each : snapshots) names.push_back(each.name);
  return names;
}

TEST(SnapshotRotation, KeepsTheLastEventsAndTheLastDaysAndStaysUnderTheBudget) {
  struct Case {
    const char* what;
    std::vector<StoredSnapshot> newestFirst;
    std::uint64_t workspaceBytes;
    std::vector<std::size_t> removed;  // places in newestFirst
  };
  const std::int64_t now = kMonday + 30 * kDayMs;
  std::vector<StoredSnapshot> twelveImports;
  // Even places are imports and odd ones restores, a second apart; keeping ten of the joint twelve
  // drops places 10 and 11.
  for (int i = 0; i < 12; ++i) {
    twelveImports.push_back(snapshot(
        now - i * 1000, i % 2 ? SnapshotReason::beforeRestore : SnapshotReason::beforeImport));
  }
  std::vector<StoredSnapshot> sixteenDays;
  for (int day = 0; day < 16; ++day) {
    // The extra millisecond puts day 14 just past fourteen days, so it goes, while day 13 stays.
    sixteenDays.push_back(snapshot(now - day * kDayMs - 1, SnapshotReason::daily));
  }
  // Place 0 is a fresh daily, 1 to 11 are events and 12 is a daily of twenty days ago. The
  // eleventh event goes by count and the last place by age; the fresh daily takes no event's slot.
  std::vector<StoredSnapshot> mixed = {snapshot(now, SnapshotReason::daily)};
  for (int i = 0; i < 11; ++i)
    mixed.push_back(snapshot(now - 10 - i, SnapshotReason::beforeMigration));
  mixed.push_back(snapshot(now - 20 * kDayMs, SnapshotReason::daily));

  const std::uint64_t mb = 1 << 20;
  // With a 1 MB workspace the budget is 50 MB: 30 + 15 + 1 fit, but not the 10 MB import as well.
  // With 5 MB it is 20 x 5 = 100 MB, so two of 40 fit and a third would make 120.
  const std::vector<Case> cases{
      {"nothing to remove", {snapshot(now, SnapshotReason::daily)}, 100, {}},
      {"import and restore count together: the two oldest go", twelveImports, 100, {10, 11}},
      {"days older than fourteen go", sixteenDays, 100, {14, 15}},
      {"events are counted apart from days, which age", mixed, 100, {11, 12}},
      {"over 50 MB the oldest go first",
       {snapshot(now, SnapshotReason::daily, 30 * mb),
        snapshot(now - 1, SnapshotReason::daily, 15 * mb),
        snapshot(now - 2, SnapshotReason::beforeImport, 10 * mb),
        snapshot(now - 3, SnapshotReason::daily, 1 * mb)},
       1 * mb,
       {2}},
      {"twenty times a large workspace is the budget",
       {snapshot(now, SnapshotReason::daily, 40 * mb),
        snapshot(now - 1, SnapshotReason::daily, 40 * mb),
        snapshot(now - 2, SnapshotReason::daily, 40 * mb)},
       5 * mb,
       {2}},
      {"the newest stays even when it alone is over the budget",
       {snapshot(now, SnapshotReason::beforeImport, 90 * mb),
        snapshot(now - 1, SnapshotReason::daily, 1)},
       1 * mb,
       {1}},
  };
  for (const Case& each : cases) {
    std::vector<std::string> expected;
    for (std::size_t at : each.removed) expected.push_back(each.newestFirst[at].name);
    EXPECT_EQ(snapshotsToRemove(each.newestFirst, now, each.workspaceBytes), expected) << each.what;
  }
}

WorkspaceEntryParts partsOf(std::size_t tasks, std::size_t notes) {
  const auto task = std::make_shared<const std::string>(R"({"id":"t"})");
  const auto note = std::make_shared<const std::string>(R"({"id":"n"})");
  return {std::vector<RecordText>(tasks, task), std::vector<RecordText>(notes, note)};
}

// A fixed clock across weeks: a snapshot a day, an import now and then.
TEST(SnapshotRotation, DayAfterDayTheFolderHoldsTheLastTwoWeeksAndTheLastTenImports) {
  testing::MemorySnapshotFolder folder;
  folder.files["notes.txt"] = "not ours";
  std::int64_t now = kMonday + 9 * 3'600'000;
  // Imports fall on days 0, 3, 6 up to 39, fourteen in all, and the last ten are those from day 12
  // on. The dailies left are days 26 to 39, so one exactly fourteen days old is already gone.
  for (int day = 0; day < 40; ++day, now += kDayMs) {
    ASSERT_TRUE(keepSnapshot(folder, SnapshotReason::daily, partsOf(2, 1), now));
    if (day % 3 == 0) {
      ASSERT_TRUE(keepSnapshot(folder, SnapshotReason::beforeImport, partsOf(1, 0), now));
    }
  }
  const auto kept = listSnapshots(folder);
  ASSERT_TRUE(kept);
  const auto count = [&](SnapshotReason reason) {
    return std::ranges::count(*kept, reason,
                              [](const StoredSnapshot& s) { return s.label.reason; });
  };
  EXPECT_EQ(count(SnapshotReason::daily), 14);
  EXPECT_EQ(count(SnapshotReason::beforeImport), 10);
  EXPECT_EQ(kept->front().label.takenAtMs, now - kDayMs) << "newest first";
  EXPECT_EQ(kept->back().label.reason, SnapshotReason::beforeImport);
  EXPECT_TRUE(folder.files.contains("notes.txt")) << "a file of another name is left alone";
  const auto daily = std::ranges::find(*kept, SnapshotReason::daily,
                                       [](const StoredSnapshot& s) { return s.label.reason; });
  EXPECT_EQ(daily->label.tasks, 2u);
  EXPECT_EQ(daily->label.notes, 1u);
  EXPECT_EQ(folder.files.at(daily->name),
            R"({"tasks":[{"id":"t"},{"id":"t"}],"notes":[{"id":"n"}]})");
}

TEST(SnapshotRotation, TwoInOneMillisecondBothKeepTheirOwnFile) {
  testing::MemorySnapshotFolder folder;
  ASSERT_TRUE(keepSnapshot(folder, SnapshotReason::beforeImport, partsOf(1, 0), kMonday));
  // The same name would overwrite the first file, so the second snapshot is dated one millisecond
  // later.
  ASSERT_TRUE(keepSnapshot(folder, SnapshotReason::beforeImport, partsOf(1, 0), kMonday));
  EXPECT_EQ(namesOf(*listSnapshots(folder)),
            (std::vector<std::string>{"2026-03-09T00-00-00.001Z_import_1t_0n.json",
                                      "2026-03-09T00-00-00.000Z_import_1t_0n.json"}));
}

TEST(SnapshotRotation, AFailedWriteRemovesNothing) {
  testing::MemorySnapshotFolder folder;
  // Twenty days old at kMonday, so a successful write then would have rotated it out.
  ASSERT_TRUE(keepSnapshot(folder, SnapshotReason::daily, partsOf(1, 0), kMonday - 20 * kDayMs));
  folder.failing = true;
  EXPECT_FALSE(keepSnapshot(folder, SnapshotReason::daily, partsOf(1, 0), kMonday));
  EXPECT_EQ(folder.files.size(), 1u) << "the old one stays while there is no newer";
}

}  // namespace
}  // namespace tessellon

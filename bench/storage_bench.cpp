// The cost of keeping a large workspace: loading with normalisation and saving, against a bare
// SQLite write and a bare JSON parse of the same text.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "assistant/providers.hpp"
#include "platform/sqlite_key_value_store.hpp"
#include "platform/system_clock.hpp"
#include "records/backup_file.hpp"
#include "records/json_text.hpp"
#include "records/store_keys.hpp"
#include "records/workspace_storage.hpp"

namespace tessellon {
namespace {

// Five tasks to one note. These sizes set the length of the fixture's text, from which setBytes
// works out throughput.
constexpr int kTasks = 10'000;
constexpr int kNotes = 2'000;

// Values come from the index alone, so every run gets the same workspace. Priorities and statuses
// both cycle by three and so move together: High is always Open. Every fourth task has no due
// date, and the month stays within 1 to 9, which lets the fixed 0 before it stand: i = 17 gives
// 2025-09-15.
WorkspaceData generateWorkspace() {
  const char* tags[] = {"work", "家庭", "study", "health", ""};
  const char* priorities[] = {"High", "Medium", "Low"};
  const char* statuses[] = {"Open", "In Progress", "Done"};
  WorkspaceData data;
  data.tasks.reserve(kTasks);
  for (int i = 0; i < kTasks; ++i) {
    const std::string n = std::to_string(i);
    data.tasks.push_back({.id = "task_m1x2y3z4_" + n,
                          .title = "整理季度报告 quarterly report " + n,
                          .tag = tags[i % 5],
                          .priority = priorities[i % 3],
                          .status = statuses[i % 3],
                          .dueDate = i % 4 == 0 ? "" : "2025-0" + std::to_string(1 + i % 9) + "-15",
                          .description = "第一步：收集数据。\nStep two: write the summary for " + n,
                          .aiTip = i % 10 == 0 ? "先列提纲 outline first" : "",
                          .createdAt = "2025-01-02T03:04:05.678Z",
                          .updatedAt = "2025-01-02T03:04:05.678Z"});
  }
  data.notes.reserve(kNotes);
  for (int i = 0; i < kNotes; ++i) {
    const std::string n = std::to_string(i);
    data.notes.push_back({.id = "note_m1x2y3z4_" + n,
                          .title = "会议纪要 meeting notes " + n,
                          .tag = tags[i % 5],
                          .content = std::string(400, 'x') + "\n要点 " + n,
                          .createdAt = "2025-01-02T03:04:05.678Z",
                          .updatedAt = "2025-01-02T03:04:05.678Z"});
  }
  return data;
}

// A fresh SQLite file holding the generated workspace, removed afterwards.
class Fixture {
 public:
  Fixture()
      : folder_(std::filesystem::temp_directory_path() /
                ("tessellon-bench-" + std::to_string(::getpid()))),
        store_(folder_ / "workspace.sqlite3"),
        data_(generateWorkspace()),
        text_(workspaceJson(data_)) {
    (void)store_.write(kWorkspaceEntry, text_);
  }
  ~Fixture() { std::filesystem::remove_all(folder_); }

  SqliteKeyValueStore& store() { return store_; }
  const WorkspaceData& data() const { return data_; }
  const std::string& text() const { return text_; }

 private:
  // The order matters, as members are initialised in the order declared: the store needs the
  // folder, and the text is made from the data.
  std::filesystem::path folder_;
  SqliteKeyValueStore store_;
  WorkspaceData data_;
  std::string text_;
};

// Built on the first call and shared by all the benchmarks, so the store holds whatever the last
// one to write has left there, while data() and text() stay as generated.
Fixture& fixture() {
  static Fixture instance;
  return instance;
}

// Called after the loop, when the iteration count is complete. The rate is always against the
// whole text, even for save, so it compares the benchmarks and does not tell how many bytes
// reached the disk.
void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fixture().text().size()));
}

void loadAndNormalise(benchmark::State& state) {
  SystemClock clock;
  SystemRandom random;
  for (auto _ : state) {
    // The loaded workspace is also destroyed inside the loop, so freeing its records is part of
    // the time.
    LoadedWorkspace loaded = loadWorkspace(fixture().store(), clock, random);
    benchmark::DoNotOptimize(loaded);
  }
  setBytes(state);
}

// The program saves through one WorkspaceStorage for its whole run: a save after a change writes
// out again only the records that changed.
void save(benchmark::State& state) {
  SystemClock clock;
  SystemRandom random;
  WorkspaceStorage storage(fixture().store(), clock, random);
  // A copy, because the loop changes tasks and the fixture must stay as it is. The save that
  // follows is not timed: it writes the full workspace once, so that the loop measures only saves
  // after a change.
  WorkspaceData data = fixture().data();
  (void)storage.save(data);
  std::size_t next = 0;
  for (auto _ : state) {
    // Walks through the tasks and starts over after the last. The toggle changes the status
    // whatever it was, as In Progress becomes Done too, so no round saves unchanged data.
    Task& changed = data.tasks[next++ % data.tasks.size()];
    changed.status = changed.status == "Done" ? "Open" : "Done";
    benchmark::DoNotOptimize(storage.save(data));
  }
  setBytes(state);
}

// Uses the free function, with no storage object kept from round to round, as the contrast to
// save.
void saveEveryRecordAnew(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(saveWorkspace(fixture().store(), fixture().data()));
  setBytes(state);
}

// Makes the text without touching the store, which shows the share of a save that goes into JSON.
void writeJsonText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(workspaceJson(fixture().data()));
  setBytes(state);
}

// The texts a run of saves writes: each differs from the one before in one task, as after a
// toggle. SQLite rewrites only the pages that changed, so writing one identical text over and
// over would flatter the bare write.
void bareSqliteWrite(benchmark::State& state) {
  WorkspaceData data = fixture().data();
  std::vector<std::string> texts;
  // The toggles add up: the third text has tasks 0, 1 and 2 changed. When the loop wraps from the
  // sixteenth text to the first, fifteen tasks differ at once. The texts are built beforehand to
  // keep JSON out of the time.
  for (std::size_t i = 0; i < 16; ++i) {
    Task& changed = data.tasks[i];
    changed.status = changed.status == "Done" ? "Open" : "Done";
    texts.push_back(workspaceJson(data));
  }
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fixture().store().write(kWorkspaceEntry, texts[next++ % texts.size()]));
  }
  setBytes(state);
}

void bareSqliteRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fixture().store().read(kWorkspaceEntry));
  setBytes(state);
}

// Parses the fixture's text in memory with the library alone; guardedParse runs parseJson on the
// same text, so the difference is what that function adds.
void bareParse(benchmark::State& state) {
  for (auto _ : state) {
    Json value = Json::parse(fixture().text());
    benchmark::DoNotOptimize(value);
  }
  setBytes(state);
}

void guardedParse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parseJson(fixture().text()));
  setBytes(state);
}

// An import of a backup of about 20 MB: the workspace above, five times over.
void importTwentyMegabytes(benchmark::State& state) {
  WorkspaceData data;
  // Gives 50,000 tasks and 10,000 notes. The copies keep their ids, so the import meets each id
  // five times.
  for (int copy = 0; copy < 5; ++copy) {
    const WorkspaceData& one = fixture().data();
    data.tasks.insert(data.tasks.end(), one.tasks.begin(), one.tasks.end());
    data.notes.insert(data.notes.end(), one.notes.begin(), one.notes.end());
  }
  const std::string text =
      backupJson({data, Settings{}}, "2025-01-02T03:04:05.678Z", providerIds());
  SystemClock clock;
  SystemRandom random;
  for (auto _ : state) benchmark::DoNotOptimize(readBackup(text, clock, random, providerIds()));
  // Counts its own text, since setBytes would use the fixture's, which is about a fifth as long.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}

// Benchmarks run in the order registered. This one calls fixture() before its loop, so in a full
// run building the shared workspace falls outside any timing.
BENCHMARK(importTwentyMegabytes)->Unit(benchmark::kMillisecond);
BENCHMARK(loadAndNormalise)->Unit(benchmark::kMillisecond);
BENCHMARK(save)->Unit(benchmark::kMillisecond);
BENCHMARK(saveEveryRecordAnew)->Unit(benchmark::kMillisecond);
BENCHMARK(writeJsonText)->Unit(benchmark::kMillisecond);
BENCHMARK(bareSqliteWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(bareSqliteRead)->Unit(benchmark::kMillisecond);
BENCHMARK(bareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(guardedParse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessellon

// Defines main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();

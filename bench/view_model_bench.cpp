// What one command costs on a large workspace: a task ticked done, with every derived value the
// views read computed again, also with the real store, and the switch of the task table to title
// order in Chinese.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/glib_scheduler.hpp"
#include "platform/icu_locale_services.hpp"
#include "platform/memory_credential_store.hpp"
#include "platform/sqlite_key_value_store.hpp"
#include "platform/system_clock.hpp"
#include "support/memory_downloads.hpp"
#include "support/memory_snapshot_folder.hpp"
#include "support/memory_key_value_store.hpp"
#include "support/recording_file_manager.hpp"
#include "support/scripted_http_client.hpp"
#include "support/silent_ui_effects.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

constexpr int kTasks = 10'000;
constexpr int kNotes = 2'000;

// Timers never fire during a benchmark.
class IdleScheduler final : public Scheduler {
 public:
  void post(std::function<void()>) override {}
  TimerId startOneShot(std::chrono::milliseconds, std::function<void()>) override { return 1; }
  TimerId startRepeating(std::chrono::milliseconds, std::function<void()>) override { return 1; }
  void cancel(TimerId) override {}
  void runInBackground(BackgroundWork, CancelFlag) override {}
};

// Tasks spread over a year of due dates, a fifth undated, titles and tags in both scripts.
WorkspaceData generateWorkspace() {
  const char* tags[] = {"work", "家庭", "study", "健康", "", "Work"};
  const char* titles[] = {"整理季度报告", "quarterly report", "写周报", "Call the bank",
                          "复习英语"};
  const char* priorities[] = {"High", "Medium", "Low"};
  const char* statuses[] = {"Open", "In Progress", "Done"};
  WorkspaceData data;
  for (int i = 0; i < kTasks; ++i) {
    char due[16];
    std::snprintf(due, sizeof due, "2025-%02d-%02d", 1 + i % 12, 1 + i % 28);
    data.tasks.push_back(
        {.id = "task_m1x2y3z4_" + std::to_string(i),
         .title = std::string(titles[i % 5]) + " " + std::to_string(i * 7919 % kTasks),
         .tag = tags[i % 6],
         .priority = priorities[i % 3],
         .status = statuses[i % 3],
         .dueDate = i % 5 == 0 ? "" : due,
         .description = "第一步：收集数据。\nStep two: write the summary.",
         .createdAt = "2025-01-02T03:04:05.678Z",
         .updatedAt = "2025-01-02T03:04:05.678Z"});
  }
  for (int i = 0; i < kNotes; ++i) {
    data.notes.push_back({.id = "note_m1x2y3z4_" + std::to_string(i),
                          .title = "会议纪要 meeting notes " + std::to_string(i),
                          .tag = tags[i % 6],
                          .content = std::string(400, 'x'),
                          .createdAt = "2025-01-02T03:04:05.678Z",
                          .updatedAt = "2025-01-02T03:04:05.678Z"});
  }
  return data;
}

class Fixture {
 public:
  Fixture() {
    (void)saveWorkspace(store_, generateWorkspace());
    vm_ = std::make_unique<WorkspaceViewModel>(WorkspacePorts{
        {store_, credentials_, clock_, random_, scheduler_, locale_, http_, downloads_, endpoints_,
         fileManager_, snapshots_},
        effects_});
  }
  WorkspaceViewModel& vm() { return *vm_; }

 private:
  testing::MemoryKeyValueStore store_;
  MemoryCredentialStore credentials_;
  SystemClock clock_;
  SystemRandom random_;
  IdleScheduler scheduler_;
  IcuLocaleServices locale_;
  testing::SilentUiEffects effects_;
  testing::ScriptedHttpClient http_;
  testing::MemoryDownloads downloads_;
  testing::RecordingFileManager fileManager_;
  testing::MemorySnapshotFolder snapshots_;
  ProviderEndpoints endpoints_;
  std::unique_ptr<WorkspaceViewModel> vm_;
};

// Everything the frame, the tables and the calendar read.
void readDerived(const WorkspaceViewModel& vm) {
  benchmark::DoNotOptimize(vm.tasks().data());
  benchmark::DoNotOptimize(vm.notes().data());
  benchmark::DoNotOptimize(vm.stats());
  benchmark::DoNotOptimize(vm.tagOptions());
  benchmark::DoNotOptimize(vm.sortOptions().data());
  benchmark::DoNotOptimize(vm.priorityOptions().data());
  benchmark::DoNotOptimize(vm.statusOptions().data());
  benchmark::DoNotOptimize(vm.calendarCells().data());
  benchmark::DoNotOptimize(vm.selectedDateTasks().data());
  benchmark::DoNotOptimize(vm.calendarMonthStats());
  benchmark::DoNotOptimize(vm.weekdays().data());
  benchmark::DoNotOptimize(vm.monthLabel().data());
}

// The view-model alone: the store's write would come on a later turn of the loop.
void toggleTaskDoneAndRecompute(benchmark::State& state) {
  Fixture fixture;
  WorkspaceViewModel& vm = fixture.vm();
  vm.goToTodayInCalendar();
  readDerived(vm);
  bool done = true;
  for (auto _ : state) {
    vm.toggleTaskDone("task_m1x2y3z4_4242", done);
    readDerived(vm);
    done = !done;
  }
}

// The same without the toggle and its store write: only the derived values.
void recomputeAfterToggle(benchmark::State& state) {
  Fixture fixture;
  WorkspaceViewModel& vm = fixture.vm();
  readDerived(vm);
  bool done = true;
  for (auto _ : state) {
    state.PauseTiming();
    vm.toggleTaskDone("task_m1x2y3z4_4242", done);
    done = !done;
    state.ResumeTiming();
    readDerived(vm);
  }
}

void sortByTitleInChinese(benchmark::State& state) {
  Fixture fixture;
  WorkspaceViewModel& vm = fixture.vm();
  if (vm.language() != "zh") vm.toggleLanguage();
  readDerived(vm);
  for (auto _ : state) {
    vm.setSort(SortKey::titleAsc);
    benchmark::DoNotOptimize(vm.tasks().data());
    state.PauseTiming();
    vm.setSort(SortKey::dueDateAsc);
    benchmark::DoNotOptimize(vm.tasks().data());
    state.ResumeTiming();
  }
}

// A search typed a key at a time, and its task list: what the task table reads at each key.
// Every task's description holds the query, so that each key keeps them all.
void searchKeys(benchmark::State& state) {
  Fixture fixture;
  WorkspaceViewModel& vm = fixture.vm();
  readDerived(vm);
  const std::string query = "step two";
  std::size_t length = 0;
  for (auto _ : state) {
    length = length % query.size() + 1;
    vm.setSearchQuery(query.substr(0, length));
    benchmark::DoNotOptimize(vm.tasks().data());
  }
}

// Everything a tick costs the interface thread with the real store: the command, the derived
// values, and the next turn of the loop, which takes the entry's text and hands it to the writer's
// thread. Between ticks the write is let finish, so that each tick pays for a whole hand-over.
void tickWithTheRealStore(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("tessellon-tick-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  {
    SqliteKeyValueStore store(folder / "workspace.sqlite3");
    (void)saveWorkspace(store, generateWorkspace());
    MemoryCredentialStore credentials;
    SystemClock clock;
    SystemRandom random;
    GlibScheduler scheduler;
    IcuLocaleServices locale;
    testing::SilentUiEffects effects;
    testing::ScriptedHttpClient http;
    testing::MemoryDownloads downloads;
    testing::RecordingFileManager fileManager;
    testing::MemorySnapshotFolder snapshots;
    ProviderEndpoints endpoints;
    g_main_context_acquire(nullptr);
    WorkspaceViewModel vm(WorkspacePorts{
        {store, credentials, clock, random, scheduler, locale, http, downloads, endpoints,
         fileManager, snapshots},
        effects});
    vm.start();
    const auto letWritesFinish = [] {
      for (int i = 0; i < 20; ++i) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    };
    letWritesFinish();
    readDerived(vm);
    bool done = true;
    for (auto _ : state) {
      vm.toggleTaskDone("task_m1x2y3z4_4242", done);
      readDerived(vm);
      g_main_context_iteration(nullptr, FALSE);  // the turn that hands the text over
      done = !done;
      state.PauseTiming();
      letWritesFinish();
      state.ResumeTiming();
    }
    g_main_context_release(nullptr);
  }
  std::filesystem::remove_all(folder);
}

BENCHMARK(tickWithTheRealStore)->Unit(benchmark::kMillisecond);
BENCHMARK(toggleTaskDoneAndRecompute)->Unit(benchmark::kMillisecond);
BENCHMARK(recomputeAfterToggle)->Unit(benchmark::kMillisecond);
BENCHMARK(searchKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(sortByTitleInChinese)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessellon

BENCHMARK_MAIN();

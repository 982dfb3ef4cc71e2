// How long a change waits, once the user has been answered, until the store holds it durably: the
// window in which a kill or a power cut could still take it. Changes come at a person's quickest
// pace on the real view-model, store and scheduler; each is timed from its answer to the commit
// that holds it. With --busy, two processes keep both cores busy meanwhile.
//
//   save_latency TASKS [CHANGES] [INTERVAL_MS] [--busy]
#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sqlite_key_value_store.hpp"
#include "records/store_keys.hpp"
#include "records/workspace_storage.hpp"
#include "support/real_outside.hpp"
#include "support/silent_ui_effects.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

using Instant = std::chrono::steady_clock::time_point;

// Which change a committed text holds: the newest task, "bench-N", comes first.
int newestChange(std::string_view text) {
  // The quote before title and the prefix bench- keep other fields and the seeded titles from
  // matching, and only the first match counts. From "title":"bench-37","tag" the twelve characters
  // after the prefix begin 37", and atoi stops at the quote, giving 37.
  constexpr std::string_view kTitle = R"("title":"bench-)";
  const auto at = text.find(kTitle);
  // Zero stands for a text that holds no timed change; changes are numbered from 1, so slot 0 can
  // take such commits.
  if (at == std::string_view::npos) return 0;
  return std::atoi(std::string(text.substr(at + kTitle.size(), 12)).c_str());
}

// Notes the instant each change became durable.
class TimingStore final : public KeyValueStore {
 public:
  // Owns the inner store but only borrows the vector and the mutex, which must outlive this store
  // and each store that connectAgain makes from it.
  TimingStore(std::unique_ptr<KeyValueStore> inner, std::vector<Instant>& durable,
              std::mutex& mutex)
      : inner_(std::move(inner)), durable_(durable), mutex_(mutex) {}
  // Calls that commit no new text go straight to the inner store; only write and appendChange pass
  // through noted.
  Result<std::optional<std::string>> read(std::string_view key) override {
    return inner_->read(key);
  }
  using KeyValueStore::write;
  // The joined text is a temporary that lives until noted returns, so the view noted takes of it
  // stays valid.
  Result<void> write(std::string_view key, TextPieces value) override {
    return noted(inner_->write(key, value), key, joined(value));
  }
  Result<void> appendChange(std::string_view key, std::string_view base,
                            std::string_view change) override {
    // Only the change is searched for a title, since the base is not what this commit adds.
    return noted(inner_->appendChange(key, base, change), key, change);
  }
  Result<std::vector<std::string>> changes(std::string_view key, std::string_view base) override {
    return inner_->changes(key, base);
  }
  Result<void> remove(std::string_view key) override { return inner_->remove(key); }
  StoreAccess access() const override { return inner_->access(); }
  std::string location() const override { return inner_->location(); }
  // The new connection is wrapped as well and shares the same vector and mutex. Handed out bare,
  // it would commit changes that nobody times.
  std::unique_ptr<KeyValueStore> connectAgain() const override {
    return std::make_unique<TimingStore>(inner_->connectAgain(), durable_, mutex_);
  }

 private:
  Result<void> noted(Result<void> done, std::string_view key, std::string_view text) {
    // A failed write made nothing durable, and entries under other keys do not hold the tasks, so
    // neither sets an instant.
    if (!done || key != kWorkspaceEntry) return done;
    // The clock is read before the search and the lock, so that neither lengthens the measured
    // wait.
    const Instant now = std::chrono::steady_clock::now();
    const int newest = newestChange(text);
    std::lock_guard lock(mutex_);
    // One commit can hold several changes: if 5 was the last one noted and a text with 7 arrives,
    // 6 and 7 both get this instant. Slots already set keep their first instant, because a later
    // commit merely holds the change again. The size check guards against a number beyond the
    // vector.
    for (int i = 0; i <= newest && i < static_cast<int>(durable_.size()); ++i) {
      if (durable_[static_cast<std::size_t>(i)] == Instant{})
        durable_[static_cast<std::size_t>(i)] = now;
    }
    return done;
  }

  std::unique_ptr<KeyValueStore> inner_;
  std::vector<Instant>& durable_;
  std::mutex& mutex_;
};

// The days run from 10 to 27 (i = 17 gives 27, i = 18 gives 10 again), so they have two digits
// without padding and exist in December.
WorkspaceData workspaceOf(int tasks) {
  WorkspaceData data;
  for (int i = 0; i < tasks; ++i) {
    data.tasks.push_back({.id = "task_bench_" + std::to_string(i),
                          .title = "整理季度报告 quarterly report " + std::to_string(i),
                          .tag = i % 2 ? "work" : "家庭",
                          .dueDate = "2026-12-" + std::to_string(10 + i % 18),
                          .description = "第一步：收集数据。\nStep two: write the summary.",
                          .createdAt = "2025-01-02T03:04:05.678Z",
                          .updatedAt = "2025-01-02T03:04:05.678Z"});
  }
  for (int i = 0; i < tasks / 5; ++i) {
    data.notes.push_back({.id = "note_bench_" + std::to_string(i),
                          .title = "会议纪要 " + std::to_string(i),
                          .content = std::string(400, 'x'),
                          .createdAt = "2025-01-02T03:04:05.678Z",
                          .updatedAt = "2025-01-02T03:04:05.678Z"});
  }
  return data;
}

// Takes a copy, so sorting leaves the caller's order alone, and expects at least one value. Adding
// 0.5 rounds to the nearest rank: for 300 values, p = 0.5 gives 150, p = 0.99 gives 296 and p =
// 1.0 gives 299, the largest.
double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

}  // namespace
}  // namespace tessellon

int main(int argc, char** argv) {
  using namespace tessellon;
  std::vector<std::string> args(argv + 1, argv + argc);
  // The flag is taken out wherever it stands, so the positions of the numbers below do not depend
  // on it.
  const bool busy = std::erase(args, "--busy") > 0;
  if (args.empty()) {
    std::fprintf(stderr, "usage: save_latency TASKS [CHANGES] [INTERVAL_MS] [--busy]\n");
    return 2;
  }
  const int tasks = std::atoi(args[0].c_str());
  // With the defaults of 300 changes at 25 ms the changes alone take about 7.5 seconds.
  const int changes = args.size() > 1 ? std::atoi(args[1].c_str()) : 300;
  const int intervalMs = args.size() > 2 ? std::atoi(args[2].c_str()) : 25;

  std::vector<pid_t> hogs;
  if (busy) {
    for (int i = 0; i < 2; ++i) {
      const pid_t child = ::fork();
      if (child == 0) {
        // The child never leaves this loop, so it runs none of the code below. The volatile
        // counter keeps the compiler from dropping the work.
        for (volatile unsigned long spin = 0;;) {
          spin = spin + 1;
        }
      }
      hogs.push_back(child);
    }
  }

  const auto folder = std::filesystem::temp_directory_path() /
                      ("tessellon-save-latency-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  const auto file = folder / "workspace.sqlite3";
  {
    // Seeded through a plain store in its own scope: nothing is timed, and this connection is
    // closed before the timed one opens the file.
    SqliteKeyValueStore seed(file);
    (void)saveWorkspace(seed, workspaceOf(tasks));
  }
  // One slot more than there are changes, so that change N sits at index N.
  std::vector<Instant> answered(static_cast<std::size_t>(changes) + 1);
  std::vector<Instant> durable(static_cast<std::size_t>(changes) + 1);
  std::mutex mutex;
  {
    // The view-model uses the store, the ports and the effects, so it is declared after them and
    // destroyed first.
    TimingStore store(std::make_unique<SqliteKeyValueStore>(file), durable, mutex);
    testing::RealOutside outside;
    testing::SilentUiEffects effects;
    WorkspaceViewModel vm(WorkspacePorts{outside.ports(store), effects});
    vm.start();
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    int next = 1;
    // A GLib callback is a plain function and its lambda can capture nothing, so what it needs
    // travels through the data pointer.
    struct Driver {
      WorkspaceViewModel& vm;
      std::vector<Instant>& answered;
      int& next;
      int changes;
    } driver{vm, answered, next, changes};
    g_timeout_add(
        static_cast<guint>(intervalMs),
        [](gpointer data) -> gboolean {
          auto* d = static_cast<Driver*>(data);
          if (d->next > d->changes) return G_SOURCE_REMOVE;
          d->vm.openTaskModal();
          TaskDraft draft;
          // The number in the title is what newestChange later reads out of the committed text, so
          // both must keep the same form.
          draft.title = "bench-" + std::to_string(d->next);
          d->vm.setTaskDraft(std::move(draft));
          (void)d->vm.saveTaskDraft();
          // Taken once saveTaskDraft has returned, which is when the user has the answer; the wait
          // is counted from here.
          d->answered[static_cast<std::size_t>(d->next)] = std::chrono::steady_clock::now();
          ++d->next;
          return G_SOURCE_CONTINUE;
        },
        &driver);
    // Until the last change is durable.
    g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
          auto* pair = static_cast<std::pair<std::vector<Instant>*, GMainLoop*>*>(data);
          if (pair->first->back() == Instant{}) return G_SOURCE_CONTINUE;
          g_main_loop_quit(pair->second);
          return G_SOURCE_REMOVE;
        },
        new std::pair<std::vector<Instant>*, GMainLoop*>(&durable, loop));
    // Returns after the slot of the last change is filled. As noted fills the lower slots in the
    // same pass, no earlier change then lacks its instant.
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
  }
  for (const pid_t hog : hogs) {
    ::kill(hog, SIGKILL);
    ::waitpid(hog, nullptr, 0);
  }
  std::filesystem::remove_all(folder);

  std::vector<double> waits;
  std::lock_guard lock(mutex);
  // Slot 0 belongs to no change and is left out.
  for (int i = 1; i <= changes; ++i) {
    const auto wait = durable[static_cast<std::size_t>(i)] - answered[static_cast<std::size_t>(i)];
    waits.push_back(std::chrono::duration<double, std::milli>(wait).count());
  }
  std::printf(
      "%d tasks, %d changes every %d ms%s: answer to durable commit median %.2f ms, "
      "p99 %.2f ms, max %.2f ms\n",
      tasks, changes, intervalMs, busy ? ", both cores busy" : "", percentile(waits, 0.5),
      percentile(waits, 0.99), percentile(waits, 1.0));
  return 0;
}

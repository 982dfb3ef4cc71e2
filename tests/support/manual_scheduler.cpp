/*
 * Simulates a scheduler on the calling thread with a task queue and a timer map measured against a
 * virtual `now_`. Background work becomes two posted tasks, the work and then its continuation.
 * `advance` drains the queue before the first timer and after each one, so what a timer posts runs
 * at that timer's virtual time.
 */
#include "support/manual_scheduler.hpp"

#include <algorithm>
#include <utility>

namespace tessellon::testing {

void ManualScheduler::post(std::function<void()> task) { posted_.push_back(std::move(task)); }

TimerId ManualScheduler::startOneShot(std::chrono::milliseconds delay, std::function<void()> task) {
  timers_.emplace(nextId_, Timer{now_ + delay, std::chrono::milliseconds{0}, std::move(task)});
  return nextId_++;
}

TimerId ManualScheduler::startRepeating(std::chrono::milliseconds period,
                                        std::function<void()> task) {
  timers_.emplace(nextId_, Timer{now_ + period, period, std::move(task)});
  return nextId_++;
}

void ManualScheduler::cancel(TimerId id) { timers_.erase(id); }

void ManualScheduler::runInBackground(BackgroundWork work, CancelFlag cancel) {
  const auto cancelled = [cancel] { return cancel != nullptr && cancel->load(); };
  post([this, work = std::move(work), cancel, cancelled] {
    if (cancelled()) return;
    // The flag is read again here: a cancel after the work has run still drops its continuation.
    post([then = work(StopRequest(closing_, cancel.get())), cancelled] {
      if (!cancelled()) then();
    });
  });
}

void ManualScheduler::runPosted() {
  while (!posted_.empty()) {
    // Tasks may post more while they run, so the batch is taken out first and the outer loop picks
    // up the new ones.
    auto tasks = std::exchange(posted_, {});
    for (auto& task : tasks) task();
  }
}

void ManualScheduler::advance(std::chrono::milliseconds by) {
  const auto until = now_ + by;
  runPosted();
  for (;;) {
    auto next = std::min_element(timers_.begin(), timers_.end(), [](const auto& a, const auto& b) {
      return a.second.due < b.second.due;
    });
    if (next == timers_.end() || next->second.due > until) break;
    now_ = next->second.due;
    // Copied before the call, since the task may cancel its own timer. From 0, a period of 10
    // advanced by 25 runs at 10 and 20, and the clock ends at 25.
    auto task = next->second.task;
    if (next->second.period.count() > 0) {
      next->second.due += next->second.period;
    } else {
      timers_.erase(next);
    }
    task();
    runPosted();
  }
  now_ = until;
}

}  // namespace tessellon::testing

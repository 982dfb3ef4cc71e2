#pragma once

#include <atomic>
#include <map>
#include <vector>

#include "platform/scheduler.hpp"

namespace tessellon::testing {

// Virtual time: nothing runs until the test advances the clock or drains the posted tasks.
class ManualScheduler final : public Scheduler {
 public:
  void post(std::function<void()> task) override;
  TimerId startOneShot(std::chrono::milliseconds delay, std::function<void()> task) override;
  TimerId startRepeating(std::chrono::milliseconds period, std::function<void()> task) override;
  void cancel(TimerId id) override;
  // The work runs with the posted tasks, on the test's thread.
  void runInBackground(BackgroundWork work, CancelFlag cancel = nullptr) override;

  // Runs posted tasks, then every timer due within `by`, in time order.
  void advance(std::chrono::milliseconds by);
  std::size_t activeTimers() const { return timers_.size(); }

 private:
  struct Timer {
    std::chrono::milliseconds due;
    std::chrono::milliseconds period;  // zero for a one-shot timer
    std::function<void()> task;
  };
  void runPosted();

  std::chrono::milliseconds now_{0};
  TimerId nextId_ = 1;
  std::map<TimerId, Timer> timers_;
  std::vector<std::function<void()>> posted_;
  const std::atomic<bool> closing_{false};  // virtual time never ends
};

}  // namespace tessellon::testing

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace tessellon {

using TimerId = std::uint64_t;

// Runs work on the UI thread. Every callback runs there; only post() may be called from any thread.
class Scheduler {
 public:
  virtual ~Scheduler() = default;
  virtual void post(std::function<void()> task) = 0;
  virtual TimerId startOneShot(std::chrono::milliseconds delay, std::function<void()> task) = 0;
  virtual TimerId startRepeating(std::chrono::milliseconds period, std::function<void()> task) = 0;
  // Cancelling an unknown or finished timer does nothing.
  virtual void cancel(TimerId id) = 0;
  // Runs `work` away from the UI thread, then the continuation it returns on the UI thread.
  // Work still running when the scheduler goes away is waited for; its continuation is dropped.
  virtual void runInBackground(std::function<std::function<void()>()> work) = 0;
};

}  // namespace tessellon

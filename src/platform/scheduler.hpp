#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace tessellon {

using TimerId = std::uint64_t;

// Set from any thread to cancel the background work it was given with.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;

// What running background work looks at to end early.
class StopRequest {
 public:
  StopRequest(const std::atomic<bool>& closing, const std::atomic<bool>* cancelled)
      : closing_(closing), cancelled_(cancelled) {}
  // The work's cancel flag is set, or the scheduler is going away.
  bool requested() const {
    return closing_.load() || (cancelled_ != nullptr && cancelled_->load());
  }

 private:
  const std::atomic<bool>& closing_;
  const std::atomic<bool>* cancelled_;
};

// Work for a background thread; what it returns runs afterwards on the UI thread.
using BackgroundWork = std::function<std::function<void()>(const StopRequest& stop)>;

// Runs work on the UI thread. Every callback runs there; only post() may be called from any thread.
class Scheduler {
 public:
  virtual ~Scheduler() = default;
  virtual void post(std::function<void()> task) = 0;
  virtual TimerId startOneShot(std::chrono::milliseconds delay, std::function<void()> task) = 0;
  virtual TimerId startRepeating(std::chrono::milliseconds period, std::function<void()> task) = 0;
  // Cancelling an unknown or finished timer does nothing.
  virtual void cancel(TimerId id) = 0;
  // Runs `work` away from the UI thread, on a small pool shared by all background work, then the
  // continuation it returns on the UI thread. Once `cancel` is set, work that has not started
  // never does and the continuation never runs. Work still queued or running when the scheduler
  // goes away is waited for, its stop requested; its continuation is dropped.
  virtual void runInBackground(BackgroundWork work, CancelFlag cancel = nullptr) = 0;
};

}  // namespace tessellon

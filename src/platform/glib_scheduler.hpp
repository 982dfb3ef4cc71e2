#pragma once

#include <glib.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>
#include <unordered_map>

#include "platform/lifetime.hpp"
#include "platform/scheduler.hpp"

namespace tessellon {

// Runs callbacks on the thread that runs the default GLib main context. They run inside GLib,
// which cannot unwind: a callback that throws ends the program.
class GlibScheduler final : public Scheduler {
 public:
  GlibScheduler() = default;
  GlibScheduler(const GlibScheduler&) = delete;
  GlibScheduler& operator=(const GlibScheduler&) = delete;
  ~GlibScheduler() override;

  void post(std::function<void()> task) override;
  TimerId startOneShot(std::chrono::milliseconds delay, std::function<void()> task) override;
  TimerId startRepeating(std::chrono::milliseconds period, std::function<void()> task) override;
  void cancel(TimerId id) override;
  void runInBackground(std::function<std::function<void()>()> work) override;

 private:
  struct Timer {
    GlibScheduler* owner;
    TimerId id;
    bool repeating;
    guint source = 0;
    std::function<void()> task;
  };
  TimerId start(std::chrono::milliseconds interval, bool repeating, std::function<void()> task);
  static gboolean fire(gpointer data) noexcept;

  TimerId nextId_ = 1;
  std::unordered_map<TimerId, std::unique_ptr<Timer>> timers_;
  Lifetime lifetime_;
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Worker> workers_;
};

}  // namespace tessellon

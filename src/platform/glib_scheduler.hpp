#pragma once

#include <glib.h>

#include <atomic>
#include <memory>
#include <unordered_map>

#include "platform/glib_handles.hpp"
#include "platform/interface_thread.hpp"
#include "platform/lifetime.hpp"
#include "platform/scheduler.hpp"

namespace tessellon {

// Runs callbacks on the thread that runs the default GLib main context. They run inside GLib,
// which cannot unwind: a callback that throws ends the program. Background work runs on one GLib
// thread pool of a few threads, started as work arrives.
class GlibScheduler final : public Scheduler {
 public:
  // Enough for a save, an import and the keyring's read-ahead at once; requests to a provider
  // have threads of their own (CurlHttpClient).
  static constexpr int kBackgroundThreads = 4;

  GlibScheduler();
  GlibScheduler(const GlibScheduler&) = delete;
  GlibScheduler& operator=(const GlibScheduler&) = delete;
  ~GlibScheduler() override;

  void post(std::function<void()> task) override;
  TimerId startOneShot(std::chrono::milliseconds delay, std::function<void()> task) override;
  TimerId startRepeating(std::chrono::milliseconds period, std::function<void()> task) override;
  void cancel(TimerId id) override;
  void runInBackground(BackgroundWork work, CancelFlag cancel = nullptr) override;

 private:
  struct Timer {
    GlibScheduler* owner;
    TimerId id;
    bool repeating;
    guint source = 0;
    std::function<void()> task;
  };
  struct Job {
    BackgroundWork work;
    CancelFlag cancel;
    Lifetime::Token alive;
  };
  TimerId start(std::chrono::milliseconds interval, bool repeating, std::function<void()> task);
  static gboolean fire(gpointer data) noexcept;
  static void runJob(gpointer job, gpointer scheduler) noexcept;

  TimerId nextId_ = 1;
  std::unordered_map<TimerId, std::unique_ptr<Timer>> timers_;
  InterfaceThread thread_;
  Lifetime lifetime_;
  std::atomic<bool> closing_{false};
  GThreadPoolOwner pool_;  // last: its end waits for the work, which reads the members above
};

}  // namespace tessellon

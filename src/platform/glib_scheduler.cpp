#include "platform/glib_scheduler.hpp"

namespace tessellon {

GlibScheduler::~GlibScheduler() {
  for (auto& [id, timer] : timers_) g_source_remove(timer->source);
}

void GlibScheduler::post(std::function<void()> task) {
  auto* boxed = new std::function<void()>(std::move(task));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

TimerId GlibScheduler::startOneShot(std::chrono::milliseconds delay, std::function<void()> task) {
  return start(delay, false, std::move(task));
}

TimerId GlibScheduler::startRepeating(std::chrono::milliseconds period,
                                      std::function<void()> task) {
  return start(period, true, std::move(task));
}

TimerId GlibScheduler::start(std::chrono::milliseconds interval, bool repeating,
                             std::function<void()> task) {
  const TimerId id = nextId_++;
  auto timer = std::make_unique<Timer>(Timer{this, id, repeating, 0, std::move(task)});
  const auto ms = static_cast<guint>(std::max<std::chrono::milliseconds::rep>(0, interval.count()));
  timer->source = g_timeout_add(ms, &GlibScheduler::fire, timer.get());
  timers_.emplace(id, std::move(timer));
  return id;
}

gboolean GlibScheduler::fire(gpointer data) {
  auto* timer = static_cast<Timer*>(data);
  if (timer->repeating) {
    // A copy, since the task may cancel its own timer and so destroy the original.
    auto task = timer->task;
    task();
    return G_SOURCE_CONTINUE;
  }
  // The task may start or cancel timers, so take the timer out of the table before running it.
  GlibScheduler* owner = timer->owner;
  auto node = owner->timers_.extract(timer->id);
  node.mapped()->task();
  return G_SOURCE_REMOVE;
}

void GlibScheduler::cancel(TimerId id) {
  auto found = timers_.find(id);
  if (found == timers_.end()) return;
  g_source_remove(found->second->source);
  timers_.erase(found);
}

}  // namespace tessellon

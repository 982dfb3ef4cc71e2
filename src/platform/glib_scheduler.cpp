#include "platform/glib_scheduler.hpp"

#include "platform/glib_handles.hpp"

namespace tessellon {
namespace {

bool isSet(const CancelFlag& flag) { return flag != nullptr && flag->load(); }

}  // namespace

GlibScheduler::GlibScheduler()
    : pool_(g_thread_pool_new(&GlibScheduler::runJob, this, kBackgroundThreads, FALSE, nullptr)) {}

GlibScheduler::~GlibScheduler() {
  for (auto& [id, timer] : timers_) g_source_remove(timer->source);
  lifetime_.end();
  closing_ = true;
  pool_.reset();
}

void GlibScheduler::runInBackground(BackgroundWork work, CancelFlag cancel) {
  auto job = std::make_unique<Job>(Job{std::move(work), std::move(cancel), lifetime_.token()});
  g_thread_pool_push(pool_.get(), job.release(), nullptr);
}

void GlibScheduler::runJob(gpointer data, gpointer scheduler) noexcept {
  const std::unique_ptr<Job> job(static_cast<Job*>(data));
  if (isSet(job->cancel)) return;
  auto& owner = *static_cast<GlibScheduler*>(scheduler);
  std::function<void()> then = job->work(StopRequest(owner.closing_, job->cancel.get()));
  // The pool is freed before the scheduler is gone, so it is still here to post to.
  owner.post(job->alive.guard([cancel = std::move(job->cancel), then = std::move(then)] {
    if (!isSet(cancel)) then();
  }));
}

void GlibScheduler::post(std::function<void()> task) {
  // Always queued on the default context, even when no thread holds it at this instant: a task
  // posted from a worker thread must never run on that worker.
  const GSourceOwner source(g_idle_source_new());
  g_source_set_priority(source.get(), G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source.get(),
      [](gpointer data) noexcept -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)),
      [](gpointer data) noexcept { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source.get(), g_main_context_default());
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

gboolean GlibScheduler::fire(gpointer data) noexcept {
  auto* timer = static_cast<Timer*>(data);
  timer->owner->thread_.check();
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

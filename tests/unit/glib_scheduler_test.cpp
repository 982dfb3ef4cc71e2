/*
 * Checks the scheduler that ties background threads to the GLib main loop, on real threads and
 * real time. Work runs on a small pool and returns a continuation, which then runs on the UI
 * thread, here the test's own. Nothing posted, continued or timed happens until the test runs the
 * main loop, so each test queues its work first and then runs the loop until a condition holds.
 */
#include "platform/glib_scheduler.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "support/main_loop.hpp"

namespace tessellon {
namespace {

using namespace std::chrono_literals;

// No MainContextOwner here on purpose: a post from a worker must wait for the UI thread even
// while nobody holds the context.
TEST(GlibScheduler, WorkFromOtherThreadsEndsOnTheUiThread) {
  GlibScheduler scheduler;
  const std::thread::id ui = std::this_thread::get_id();
  std::thread::id posted, workedOn, continuedOn;
  // Joined before the loop runs, so the post has surely been made and is waiting; a post that ran
  // its function at once would record the worker's id.
  std::thread([&] { scheduler.post([&] { posted = std::this_thread::get_id(); }); }).join();
  scheduler.runInBackground([&](const StopRequest&) -> std::function<void()> {
    workedOn = std::this_thread::get_id();
    return [&] { continuedOn = std::this_thread::get_id(); };
  });
  // A default-constructed thread id stands for no thread, so these conditions mean that both
  // functions have run.
  ASSERT_TRUE(testing::runMainLoopUntil(
      [&] { return posted != std::thread::id() && continuedOn != std::thread::id(); }));
  EXPECT_EQ(posted, ui);
  EXPECT_NE(workedOn, ui);
  EXPECT_EQ(continuedOn, ui);
}

// The work is told to stop and is waited for, the work still queued behind it too.
TEST(GlibScheduler, GoingAwayStopsAndWaitsForWorkAndDropsItsContinuations) {
  // Declared outside the inner block because jobs still write to them while the scheduler is being
  // destroyed.
  std::atomic<int> finished = 0;
  std::atomic<bool> stopSeen = false;
  bool continued = false;
  {
    GlibScheduler scheduler;
    // Two jobs more than there are threads, so at least two are still queued when the scheduler
    // goes away.
    for (int job = 0; job < GlibScheduler::kBackgroundThreads + 2; ++job) {
      scheduler.runInBackground([&](const StopRequest& stop) -> std::function<void()> {
        // A limit of 10 seconds keeps a job from hanging the test if it is never told to stop;
        // stopSeen then stays false and the test fails.
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (!stop.requested() && std::chrono::steady_clock::now() < giveUp) {
          std::this_thread::sleep_for(1ms);
        }
        if (stop.requested()) stopSeen = true;
        ++finished;
        return [&] { continued = true; };
      });
    }
    // Gives the pool time to start some jobs, so that both running and queued work meet the
    // destructor at the end of this block.
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(finished, GlibScheduler::kBackgroundThreads + 2);
  EXPECT_TRUE(stopSeen);
  // The condition never holds, so the loop runs its full 100 ms and gives a continuation that was
  // wrongly kept the chance to show itself.
  testing::runMainLoopUntil([] { return false; }, 100ms);
  EXPECT_FALSE(continued);
}

// A few threads serve all the work; work cancelled before its turn never runs, and work
// cancelled while it runs sees it and has its continuation dropped.
TEST(GlibScheduler, AFewThreadsServeAllWorkAndCancelledWorkEndsUnanswered) {
  GlibScheduler scheduler;
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  std::set<std::thread::id> threads;
  std::atomic<int> started = 0;
  int continued = 0;
  // Holds a pool thread until release is set. The wait gives up the mutex, so all blockers can sit
  // here together; continued needs no lock because continuations run on the UI thread.
  const auto blocker = [&](const StopRequest&) -> std::function<void()> {
    std::unique_lock lock(mutex);
    threads.insert(std::this_thread::get_id());
    ++started;
    released.wait(lock, [&] { return release; });
    return [&] { ++continued; };
  };
  for (int job = 0; job < GlibScheduler::kBackgroundThreads; ++job) {
    scheduler.runInBackground(blocker);
  }
  // With each thread now held by a blocker, whatever is queued next must wait its turn.
  ASSERT_TRUE(
      testing::runMainLoopUntil([&] { return started == GlibScheduler::kBackgroundThreads; }));

  // The flag is shared with the scheduler and is set below while the job is still queued, before
  // any thread is free to take it.
  const auto neverStarted = std::make_shared<std::atomic<bool>>(false);
  bool ranCancelled = false;
  scheduler.runInBackground(
      [&](const StopRequest&) -> std::function<void()> {
        ranCancelled = true;
        return [] {};
      },
      neverStarted);
  const auto cancelledWhileRunning = std::make_shared<std::atomic<bool>>(false);
  std::atomic<bool> sawCancel = false;
  scheduler.runInBackground(
      [&, cancelledWhileRunning](const StopRequest& stop) -> std::function<void()> {
        *cancelledWhileRunning = true;
        // The job has just set its own cancel flag, so it must see the request at once, and the
        // continuation it returns must be dropped.
        sawCancel = stop.requested();
        return [&] { ++continued; };
      },
      cancelledWhileRunning);
  for (int job = 0; job < 20; ++job) scheduler.runInBackground(blocker);
  EXPECT_EQ(started, GlibScheduler::kBackgroundThreads) << "the pool has no more threads";

  *neverStarted = true;
  {
    // Changed under the mutex, so a blocker cannot check the old value and then miss the wake-up.
    const std::lock_guard lock(mutex);
    release = true;
  }
  released.notify_all();
  // 24 is the first blockers, one for each pool thread, plus the 20 queued later, so the count
  // fits a pool of four. A continuation of either cancelled job would make it 25.
  EXPECT_TRUE(testing::runMainLoopUntil([&] { return continued == 24; }));
  testing::runMainLoopUntil([] { return false; }, 50ms);
  EXPECT_EQ(continued, 24) << "the work cancelled while it ran was not continued";
  EXPECT_FALSE(ranCancelled);
  EXPECT_TRUE(sawCancel);
  EXPECT_LE(threads.size(), static_cast<std::size_t>(GlibScheduler::kBackgroundThreads));
}

// The timer due later is started first, so the order 1, 2 shows that due times decide and not the
// order of the calls.
TEST(GlibScheduler, TimersFireInOrderAndCancelledOnesNever) {
  GlibScheduler scheduler;
  std::vector<int> fired;
  int ticks = 0;
  scheduler.startOneShot(30ms, [&] { fired.push_back(2); });
  scheduler.startOneShot(10ms, [&] { fired.push_back(1); });
  const TimerId cancelled = scheduler.startOneShot(20ms, [&] { fired.push_back(99); });
  scheduler.cancel(cancelled);
  // Declared before the call because the callback reads it by reference. The timer fires only from
  // the main loop, so the id is assigned by the first tick.
  TimerId repeating = 0;
  repeating = scheduler.startRepeating(5ms, [&] {
    if (++ticks == 3) scheduler.cancel(repeating);  // a timer may cancel itself
  });
  // Waits for what must fire, however loaded the machine, then a little longer for what must not.
  testing::runMainLoopUntil([&] { return fired.size() == 2 && ticks >= 3; }, 10s);
  // Another 30 ms is enough for several 5 ms ticks, so a repeating timer that survived its own
  // cancel would push the count past 3.
  testing::runMainLoopUntil([] { return false; }, 30ms);
  EXPECT_EQ(fired, (std::vector<int>{1, 2}));
  EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace tessellon

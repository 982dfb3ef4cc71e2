#include "platform/glib_scheduler.hpp"

#include <gtest/gtest.h>

#include <atomic>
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
  std::thread([&] { scheduler.post([&] { posted = std::this_thread::get_id(); }); }).join();
  scheduler.runInBackground([&]() -> std::function<void()> {
    workedOn = std::this_thread::get_id();
    return [&] { continuedOn = std::this_thread::get_id(); };
  });
  ASSERT_TRUE(testing::runMainLoopUntil([&] {
    return posted != std::thread::id() && continuedOn != std::thread::id();
  }));
  EXPECT_EQ(posted, ui);
  EXPECT_NE(workedOn, ui);
  EXPECT_EQ(continuedOn, ui);
}

TEST(GlibScheduler, GoingAwayWaitsForWorkAndDropsItsContinuation) {
  std::atomic<bool> finished = false;
  bool continued = false;
  {
    GlibScheduler scheduler;
    scheduler.runInBackground([&]() -> std::function<void()> {
      std::this_thread::sleep_for(100ms);
      finished = true;
      return [&] { continued = true; };
    });
  }
  EXPECT_TRUE(finished);
  testing::runMainLoopUntil([] { return false; }, 100ms);
  EXPECT_FALSE(continued);
}

TEST(GlibScheduler, TimersFireInOrderAndCancelledOnesNever) {
  GlibScheduler scheduler;
  std::vector<int> fired;
  int ticks = 0;
  scheduler.startOneShot(30ms, [&] { fired.push_back(2); });
  scheduler.startOneShot(10ms, [&] { fired.push_back(1); });
  const TimerId cancelled = scheduler.startOneShot(20ms, [&] { fired.push_back(99); });
  scheduler.cancel(cancelled);
  TimerId repeating = 0;
  repeating = scheduler.startRepeating(5ms, [&] {
    if (++ticks == 3) scheduler.cancel(repeating);  // a timer may cancel itself
  });
  // Waits for what must fire, however loaded the machine, then a little longer for what must not.
  testing::runMainLoopUntil([&] { return fired.size() == 2 && ticks >= 3; }, 10s);
  testing::runMainLoopUntil([] { return false; }, 30ms);
  EXPECT_EQ(fired, (std::vector<int>{1, 2}));
  EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace tessellon

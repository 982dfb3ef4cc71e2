/*
 * Checks that a callback guarded by a Lifetime runs only until that Lifetime is destroyed or
 * ended. Copies of the callback, guards made from a token and tokens moved to another thread all
 * follow the same end, and can be used after the owner is gone.
 */
#include "platform/lifetime.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tessellon {
namespace {

TEST(Lifetime, GuardedCallbacksAndTheirCopiesRunOnlyWhileTheOwnerLives) {
  std::vector<std::string> heard;
  auto owner = std::make_unique<Lifetime>();
  const std::function<void(std::string)> guarded =
      owner->guard([&heard](std::string text) { heard.push_back(std::move(text)); });
  const std::function<void(std::string)> copy = guarded;
  const Lifetime::Token token = owner->token();

  guarded("first");
  copy("second");
  EXPECT_FALSE(token.ended());
  owner.reset();
  guarded("after");
  copy("after");
  // A guard made after the end can still be called; it does nothing, so heard keeps its two
  // entries.
  token.guard([&heard] { heard.push_back("from a token"); })();

  EXPECT_TRUE(token.ended());
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
}

TEST(Lifetime, EndingEarlyStopsCallbacksWhileTheOwnerStillExists) {
  Lifetime owner;
  int runs = 0;
  const auto guarded = owner.guard([&runs] { ++runs; });
  guarded();
  owner.end();
  guarded();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(owner.token().ended());
}

// A worker keeps its token past the owner's end and checks and drops it on its own thread.
TEST(Lifetime, ATokenOnAnotherThreadSeesTheOwnerGo) {
  auto owner = std::make_unique<Lifetime>();
  bool sawAlive = false;
  bool sawEnded = false;
  // Joined before the owner is reset, so the answer does not depend on timing.
  std::thread([token = owner->token(), &sawAlive] { sawAlive = !token.ended(); }).join();
  std::thread worker;
  {
    Lifetime::Token token = owner->token();
    // The owner goes before the thread starts, so the worker must see the end.
    owner.reset();
    worker = std::thread([token = std::move(token), &sawEnded] { sawEnded = token.ended(); });
  }
  worker.join();
  EXPECT_TRUE(sawAlive);
  EXPECT_TRUE(sawEnded);
}

}  // namespace
}  // namespace tessellon

/*
 * Gives tests a clock that stands still until `set` or `advance` moves it, and a random source
 * that returns the same fraction at each call, so code reading them gets repeatable values.
 */
#pragma once

#include <cstdint>

#include "platform/clock.hpp"
#include "platform/random.hpp"

namespace tessellon::testing {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(std::int64_t nowMs) : nowMs_(nowMs) {}
  std::int64_t nowMs() const override { return nowMs_; }
  void set(std::int64_t nowMs) { nowMs_ = nowMs; }
  void advance(std::int64_t byMs) { nowMs_ += byMs; }

 private:
  std::int64_t nowMs_;
};

class FixedRandom final : public Random {
 public:
  explicit FixedRandom(double fraction = 0.5) : fraction_(fraction) {}
  double nextFraction() override { return fraction_; }

 private:
  double fraction_;
};

}  // namespace tessellon::testing

/*
 * Standard-library time and random sources; the clock holds no state.
 */
#pragma once

#include <mutex>
#include <random>

#include "platform/clock.hpp"
#include "platform/random.hpp"

namespace tessellon {

class SystemClock final : public Clock {
 public:
  std::int64_t nowMs() const override;
};

class SystemRandom final : public Random {
 public:
  SystemRandom();
  double nextFraction() override;

 private:
  // Guards `engine_`, which every draw changes.
  std::mutex mutex_;
  std::mt19937_64 engine_;
};

}  // namespace tessellon

/*
 * Reads wall-clock time and draws random fractions through the standard library.
 */
#include "platform/system_clock.hpp"

#include <chrono>

namespace tessellon {

std::int64_t SystemClock::nowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

SystemRandom::SystemRandom() : engine_(std::random_device{}()) {}

double SystemRandom::nextFraction() {
  // Each draw advances the shared engine, so concurrent callers must take turns.
  const std::lock_guard lock(mutex_);
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
}

}  // namespace tessellon

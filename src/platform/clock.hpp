#pragma once

#include <cstdint>

namespace tessellon {

// Wall-clock time as milliseconds since the Unix epoch.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t nowMs() const = 0;
};

}  // namespace tessellon

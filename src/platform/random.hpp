#pragma once

namespace tessellon {

class Random {
 public:
  virtual ~Random() = default;
  // A fraction in [0, 1). Safe to call from any thread.
  virtual double nextFraction() = 0;
};

}  // namespace tessellon

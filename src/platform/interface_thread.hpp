#pragma once

#include <cassert>
#include <thread>

namespace tessellon {

// Held by an object that only the interface thread, the one that made it, may call. A debug
// build stops the program at a call from any other thread; a release build keeps and checks
// nothing.
class InterfaceThread {
 public:
  void check() const {
    assert(std::this_thread::get_id() == made_ && "called away from the interface thread");
  }

 private:
#ifndef NDEBUG
  std::thread::id made_ = std::this_thread::get_id();
#endif
};

}  // namespace tessellon

#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace tessellon::testing {

// Holds the default GLib main context for the lifetime of a test, so that work posted from other
// threads always waits for the test thread instead of running where it was posted.
class MainContextOwner {
 public:
  MainContextOwner() { g_main_context_acquire(nullptr); }
  ~MainContextOwner() { g_main_context_release(nullptr); }
  MainContextOwner(const MainContextOwner&) = delete;
  MainContextOwner& operator=(const MainContextOwner&) = delete;
};

// Dispatches the default main context until `done` holds; false when `limit` passed first.
bool runMainLoopUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace tessellon::testing

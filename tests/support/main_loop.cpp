/*
 * Alternates between testing the condition and one blocking iteration of the default GLib context,
 * so a condition that already holds dispatches nothing.
 */
#include "support/main_loop.hpp"

namespace tessellon::testing {

bool runMainLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Wakes at least every 10 ms to look at the clock.
    GSource* tick = g_timeout_source_new(10);
    g_source_set_callback(
        tick, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(tick, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    // Another source may have ended the iteration, leaving the tick attached.
    g_source_destroy(tick);
    g_source_unref(tick);
  }
  return true;
}

}  // namespace tessellon::testing

/*
 * Sets environment variables that libraries read for themselves, and gives free heap memory back
 * to the system once activity has paused.
 */
#include "main/lean_processes.hpp"

#include <glib.h>
#include <malloc.h>

namespace tessellon {
namespace {

// The list of EGL driver descriptions that the EGL loader reads instead of its own folders.
constexpr const char* kEglDriverList = "__EGL_VENDOR_LIBRARY_FILENAMES";

}  // namespace

void prepareLeanProcesses() {
  // FALSE keeps a value already set in the environment.
  g_setenv("GDK_GL", "disable", FALSE);
  g_setenv("JSC_useJIT", "0", FALSE);
  g_setenv("GTK_OVERLAY_SCROLLING", "0", FALSE);
}

EglDriversHidden::EglDriversHidden() {
  if (const char* value = g_getenv(kEglDriverList)) previous_ = value;
  g_setenv(kEglDriverList, "", TRUE);
}

EglDriversHidden::~EglDriversHidden() {
  if (previous_) {
    g_setenv(kEglDriverList, previous_->c_str(), TRUE);
  } else {
    g_unsetenv(kEglDriverList);
  }
}

QuietTimeTrim::QuietTimeTrim(std::chrono::milliseconds quiet) : quiet_(quiet) {}

QuietTimeTrim::~QuietTimeTrim() {
  if (source_ != 0) g_source_remove(source_);
}

void QuietTimeTrim::activity() {
  // Each call restarts the wait: with 5 s of quiet, calls at 0 s and 3 s trim once, at 8 s.
  if (source_ != 0) g_source_remove(source_);
  source_ = g_timeout_add_once(
      static_cast<guint>(quiet_.count()),
      [](gpointer data) noexcept {
        // The source is gone once this returns, so its id must not be left for a later
        // g_source_remove.
        static_cast<QuietTimeTrim*>(data)->source_ = 0;
        malloc_trim(0);
      },
      this);
}

}  // namespace tessellon

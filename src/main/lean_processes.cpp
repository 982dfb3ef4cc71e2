#include "main/lean_processes.hpp"

#include <glib.h>
#include <malloc.h>

#include <string>

namespace tessellon {
namespace {

// The list of EGL driver descriptions that the EGL loader reads instead of its own folders.
constexpr const char* kEglDriverList = "__EGL_VENDOR_LIBRARY_FILENAMES";
constexpr int kLargeBufferBytes = 128 * 1024;

}  // namespace

void prepareLeanProcesses() {
  if (g_getenv("GLIBC_TUNABLES") == nullptr) {
    mallopt(M_MMAP_THRESHOLD, kLargeBufferBytes);
    mallopt(M_TRIM_THRESHOLD, kLargeBufferBytes);
    // The web processes read the same rule from their environment when they start.
    const std::string bytes = std::to_string(kLargeBufferBytes);
    const std::string tunables =
        "glibc.malloc.mmap_threshold=" + bytes + ":glibc.malloc.trim_threshold=" + bytes;
    g_setenv("GLIBC_TUNABLES", tunables.c_str(), TRUE);
  }
  g_setenv("GSK_RENDERER", "cairo", FALSE);
  g_setenv("GDK_DEBUG", "gl-disable", FALSE);
  g_setenv("JSC_useJIT", "0", FALSE);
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

}  // namespace tessellon

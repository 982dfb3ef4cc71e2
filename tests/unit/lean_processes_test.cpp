#include "main/lean_processes.hpp"

#include <glib.h>
#include <gtest/gtest.h>

namespace tessellon {
namespace {

constexpr const char* kEglDriverList = "__EGL_VENDOR_LIBRARY_FILENAMES";

void setOrUnset(const char* name, const char* value) {
  if (value != nullptr) {
    g_setenv(name, value, TRUE);
  } else {
    g_unsetenv(name);
  }
}

TEST(EglDriversHidden, HidesTheDriverListAndPutsBackWhatWasThere) {
  for (const char* before : {static_cast<const char*>(nullptr), "/etc/egl/mine.json"}) {
    setOrUnset(kEglDriverList, before);
    {
      const EglDriversHidden hidden;
      EXPECT_STREQ(g_getenv(kEglDriverList), "");
    }
    EXPECT_STREQ(g_getenv(kEglDriverList), before);
  }
  g_unsetenv(kEglDriverList);
}

TEST(PrepareLeanProcesses, SetsWhatTheUserLeftUnsetAndKeepsTheRest) {
  struct Case {
    const char* name;
    const char* userValue;
    const char* expected;
  };
  const Case cases[] = {
      {"JSC_useJIT", nullptr, "0"},
      {"GDK_DEBUG", nullptr, "gl-disable"},
      {"GSK_RENDERER", "ngl", "ngl"},
      {"GLIBC_TUNABLES", "glibc.malloc.arena_max=1", "glibc.malloc.arena_max=1"},
  };
  for (const Case& c : cases) setOrUnset(c.name, c.userValue);
  prepareLeanProcesses();
  for (const Case& c : cases) {
    EXPECT_STREQ(g_getenv(c.name), c.expected) << c.name;
    g_unsetenv(c.name);
  }
}

}  // namespace
}  // namespace tessellon

/*
 * Checks the environment settings made for lean processes and the return of freed heap memory to
 * the system. The environment tests set a variable, act, read it back through GLib and unset it
 * again, because the environment is shared by the whole test process. The trim test leaves a heap
 * full of holes and compares resident memory while it drives the default GLib main context by
 * hand.
 */
#include "main/lean_processes.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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
  // The null round stands for a variable that was absent. EXPECT_STREQ takes two null pointers as
  // equal but null and "" as different, so a variable put back as empty would fail.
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
      {"GDK_GL", nullptr, "disable"},
      {"GDK_GL", "always", "always"},
      {"GLIBC_TUNABLES", "glibc.malloc.arena_max=1", "glibc.malloc.arena_max=1"},
      // glibc's own thresholds follow the largest buffer freed, so that a frame stays in the heap.
      {"GLIBC_TUNABLES", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    setOrUnset(c.name, c.userValue);
    prepareLeanProcesses();
    EXPECT_STREQ(g_getenv(c.name), c.expected) << c.name;
    g_unsetenv(c.name);
  }
}

// Resident memory of this process in bytes.
long residentBytes() {
  long pages = 0;
  long resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return resident * sysconf(_SC_PAGESIZE);
}

void runLoopFor(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < end) {
    // FALSE keeps the call from blocking when nothing is ready, so the loop can end on time.
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(5000);
  }
}

TEST(QuietTimeTrim, GivesFreedHeapBackOnlyOnceActivityHasStopped) {
  constexpr long kHeld = 32L << 20;
  // Small blocks come from the heap; one in 64, kept, stops the heap from shrinking by itself.
  std::vector<void*> blocks(kHeld / 1024);
  for (void*& block : blocks) {
    block = std::malloc(1000);
    // Writing to a block makes its pages resident; untouched pages would not count in
    // residentBytes().
    std::memset(block, 1, 1000);
  }
  std::vector<void*> kept;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i % 64 == 63) {
      kept.push_back(blocks[i]);
    } else {
      std::free(blocks[i]);
    }
  }

  QuietTimeTrim trim(std::chrono::milliseconds(300));
  const long before = residentBytes();
  // Four rounds of 150 ms last 600 ms, twice the quiet time of 300 ms, so a wait that activity()
  // did not restart would run out inside this loop.
  for (int i = 0; i < 4; ++i) {
    trim.activity();
    runLoopFor(std::chrono::milliseconds(150));
  }
  EXPECT_GT(residentBytes(), before - kHeld / 4) << "trimmed while there was activity";
  runLoopFor(std::chrono::milliseconds(600));
  EXPECT_LT(residentBytes(), before - kHeld / 2);
  for (void* block : kept) std::free(block);
}

}  // namespace
}  // namespace tessellon

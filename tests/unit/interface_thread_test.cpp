#include "platform/interface_thread.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/glib_scheduler.hpp"
#include "platform/icu_locale_services.hpp"
#include "session/session.hpp"
#include "support/fake_outside.hpp"
#include "support/main_loop.hpp"
#include "support/silent_ui_effects.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

using namespace std::chrono_literals;

// Only the interface thread may feed a session, change the view-model or run the timers; a debug
// build stops at once where another thread does.
TEST(InterfaceThreadDeathTest, OtherThreadsAreStoppedWhereOnlyTheInterfaceThreadMayRun) {
#ifdef NDEBUG
  GTEST_SKIP() << "checked in debug builds only";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  IcuLocaleServices locale;
  testing::FakeOutside outside;
  testing::SilentUiEffects effects;
  WorkspaceViewModel vm(WorkspacePorts{outside.ports(locale), effects});
  Session session(outside.ports(locale), [](const std::string&) {});
  GlibScheduler scheduler;
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"view-model change", [&] { vm.toggleLanguage(); }},
      {"session intake", [&] { session.receive(R"({"type":"ready"})"); }},
      {"timer callback",
       [&] {
         bool fired = false;
         scheduler.startOneShot(0ms, [&] { fired = true; });
         testing::runMainLoopUntil([&] { return fired; });
       }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    EXPECT_DEATH(std::thread(each.call).join(), "interface thread");
  }
  // On the interface thread itself, nothing is stopped.
  for (const Case& each : cases) each.call();
#endif
}

}  // namespace
}  // namespace tessellon

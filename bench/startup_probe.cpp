// Starts the desktop program, or the same host with an empty page, and prints the wall-clock
// instant (ms since the epoch) at which the page first showed what it loads, then quits.
#include <gio/gio.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "main/desktop_host.hpp"

namespace {

class PrintingProbe final : public tessellon::StartupProbe {
 public:
  void firstUpdateApplied() override { report(); }
  void emptyPageLoaded() override { report(); }

 private:
  static void report() {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    std::printf("%lld\n", static_cast<long long>(now));
    std::fflush(stdout);
    g_application_quit(g_application_get_default());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || (std::strcmp(argv[1], "app") != 0 && std::strcmp(argv[1], "empty") != 0)) {
    std::fprintf(stderr, "usage: startup_probe app|empty\n");
    return 2;
  }
  PrintingProbe probe;
  return tessellon::runDesktopHost(argv[0], {&probe, std::strcmp(argv[1], "empty") == 0});
}

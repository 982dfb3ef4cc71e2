// Starts the desktop program, or the same host with an empty page, and prints the wall-clock
// instant (ms since the epoch) at which the page first showed what it loads, then quits; with
// --stay it goes on running, for its memory to be read.
#include <gio/gio.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "main/desktop_host.hpp"

namespace {

class PrintingProbe final : public tessellon::StartupProbe {
 public:
  explicit PrintingProbe(bool stay) : stay_(stay) {}
  void firstUpdateApplied() override { report(); }
  void emptyPageLoaded() override { report(); }

 private:
  void report() const {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    std::printf("%lld\n", static_cast<long long>(now));
    std::fflush(stdout);
    if (!stay_) g_application_quit(g_application_get_default());
  }

  bool stay_;
};

}  // namespace

int main(int argc, char** argv) {
  const bool stay = argc == 3 && std::strcmp(argv[2], "--stay") == 0;
  if ((argc != 2 && !stay) ||
      (std::strcmp(argv[1], "app") != 0 && std::strcmp(argv[1], "empty") != 0)) {
    std::fprintf(stderr, "usage: startup_probe app|empty [--stay]\n");
    return 2;
  }
  PrintingProbe probe(stay);
  return tessellon::runDesktopHost(argv[0], {&probe, std::strcmp(argv[1], "empty") == 0});
}

// Starts the desktop program, or the same host with an empty page or with the page of a given
// HTML file (no script, no workspace), and prints the wall-clock instant (ms since the epoch) at
// which the page first showed what it loads, then quits; with --stay it goes on running, for its
// memory or its drawing to be measured.
#include <gio/gio.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

#include "main/desktop_host.hpp"

namespace {

class PrintingProbe final : public tessellon::StartupProbe {
 public:
  explicit PrintingProbe(bool stay) : stay_(stay) {}
  void firstUpdateApplied() override { report(); }
  void plainPageLoaded() override { report(); }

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

int usage() {
  std::fprintf(stderr, "usage: startup_probe app|empty|page FILE.html [--stay]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string_view mode = argv[1];
  int next = 2;
  tessellon::HostOptions options;
  if (mode == "empty") {
    options.plainPage = "<!DOCTYPE html><html><body></body></html>";
  } else if (mode == "page" && argc > 2) {
    std::ifstream file(argv[next++], std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file) {
      std::fprintf(stderr, "startup_probe: cannot read %s\n", argv[next - 1]);
      return 1;
    }
    options.plainPage = text.str();
  } else if (mode != "app") {
    return usage();
  }
  const bool stay = argc == next + 1 && std::string_view(argv[next]) == "--stay";
  if (argc != next + (stay ? 1 : 0)) return usage();
  PrintingProbe probe(stay);
  options.probe = &probe;
  return tessellon::runDesktopHost(argv[0], std::move(options));
}

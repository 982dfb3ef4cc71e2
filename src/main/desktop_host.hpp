#pragma once

#include <optional>
#include <string>

namespace tessellon {

// Told when the page is first on screen; for the benchmarks only.
class StartupProbe {
 public:
  virtual ~StartupProbe() = default;
  // The first update from the program has been applied to the page.
  virtual void firstUpdateApplied() = 0;
  // With `plainPage`: that page has finished loading.
  virtual void plainPageLoaded() = 0;
};

struct HostOptions {
  StartupProbe* probe = nullptr;
  // The HTML shown instead of the workspace, with no session behind it: the baselines of the
  // benchmarks (an empty page for start-up, a plain copy of the document for scrolling).
  std::optional<std::string> plainPage;
};

// Runs the desktop program: one window with the page in a web-view, until the window closes.
// Returns the process's exit status.
int runDesktopHost(const char* programName, HostOptions options = {});

}  // namespace tessellon

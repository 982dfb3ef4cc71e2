#pragma once

namespace tessellon {

// Told when the page is first on screen; for the start-up benchmark only.
class StartupProbe {
 public:
  virtual ~StartupProbe() = default;
  // The first update from the program has been applied to the page.
  virtual void firstUpdateApplied() = 0;
  // With `emptyPage`: the empty page has finished loading.
  virtual void emptyPageLoaded() = 0;
};

struct HostOptions {
  StartupProbe* probe = nullptr;
  // Show an empty page instead of the workspace: the baseline of the start-up benchmark.
  bool emptyPage = false;
};

// Runs the desktop program: one window with the page in a web-view, until the window closes.
// Returns the process's exit status.
int runDesktopHost(const char* programName, HostOptions options = {});

}  // namespace tessellon

#pragma once

#include <optional>
#include <string>

namespace tessellon {

// Settles, before GTK starts, how this process and the web processes it starts spend memory:
// - the window and the page draw in software, so GTK loads no graphics driver;
// - large short-lived buffers (a frame of the window is 4 MB) go back to the system when freed
//   instead of staying in the heap;
// - the web process runs the page's small, event-driven script without a JIT, which is also a
//   smaller attack surface.
// A value the user set in the environment wins.
void prepareLeanProcesses();

// While it lives, this process finds no EGL driver, so WebKit does not load one on this side of
// the window (it would only be used to import GPU frames that the web process never draws). The
// web process, started after it is gone, finds its drivers as before.
class EglDriversHidden {
 public:
  EglDriversHidden();
  ~EglDriversHidden();
  EglDriversHidden(const EglDriversHidden&) = delete;
  EglDriversHidden& operator=(const EglDriversHidden&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace tessellon

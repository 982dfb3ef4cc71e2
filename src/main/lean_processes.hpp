#pragma once

#include <glib.h>

#include <chrono>
#include <optional>
#include <string>

namespace tessellon {

// Settles, before GTK starts, how this process and the web processes it starts spend memory and
// time:
// - the window and the page draw in software, so GTK loads no graphics driver;
// - the web process runs the page's small, event-driven script without a JIT, which is also a
//   smaller attack surface;
// - scrollbars stay in place: an overlay scrollbar under the pointer is shown again after every
//   key typed or pointer move and fades out at 60 frames a second, which made a key cost two to
//   three times what it does with classic ones.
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

// The heap keeps what a frame of the window (4 MB) and a patch freed for the next one, which saves
// mapping and faulting in fresh pages several times a frame while the user works; once the user
// has left the window alone for `quiet`, what the heap holds free goes back to the system.
class QuietTimeTrim {
 public:
  explicit QuietTimeTrim(std::chrono::milliseconds quiet);
  ~QuietTimeTrim();
  QuietTimeTrim(const QuietTimeTrim&) = delete;
  QuietTimeTrim& operator=(const QuietTimeTrim&) = delete;

  // The user did something: the quiet time starts again.
  void activity();

 private:
  std::chrono::milliseconds quiet_;
  guint source_ = 0;
};

}  // namespace tessellon

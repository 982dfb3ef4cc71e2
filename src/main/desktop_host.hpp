#pragma once

namespace tessellon {

// Runs the desktop program: one window with the page in a web-view, until the window closes.
// Returns the process's exit status.
int runDesktopHost(const char* programName);

}  // namespace tessellon

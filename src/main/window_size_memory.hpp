#pragma once

#include <gtk/gtk.h>

#include <filesystem>

namespace tessellon {

// Gives the window, before it is shown, the size and maximised state kept in `file` (a small
// key file beside the workspace), or those of a first start, and writes them there when the
// window goes. A file that cannot be read or written changes nothing else.
void rememberWindowSize(GtkWindow* window, std::filesystem::path file);

}  // namespace tessellon

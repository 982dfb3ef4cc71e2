#pragma once

#include <gtk/gtk.h>

namespace tessellon {

// Ctrl+Q quits and Ctrl+W closes the window, as in other desktop programs, also while the page
// has the focus: the window takes its keys before the web-view does. Both end the program the
// way closing the window does.
void addWindowKeys(GtkApplication* application, GtkApplicationWindow* window);

}  // namespace tessellon

#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace tessellon {

// Until the web process has drawn the page, which may take seconds on a busy machine, the window
// and the web-view show the page's own background instead of the desktop's window colour or white.
void showPageBackground(GtkWidget* window, WebKitWebView* view);

}  // namespace tessellon

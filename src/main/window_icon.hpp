#pragma once

#include <gdk/gdk.h>

namespace tessellon {

// Adds the embedded icon to the icon theme of `display` and makes it every window's icon.
void installWindowIcon(GdkDisplay* display);

}  // namespace tessellon

#pragma once

namespace tessellon {

// Adds the embedded icon to the default icon theme and makes it every window's icon.
void installWindowIcon();

}  // namespace tessellon

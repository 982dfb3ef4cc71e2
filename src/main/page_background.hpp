#pragma once

namespace tessellon {

// The page's own background colour, --bg in the stylesheet: the web-view shows it until the page
// is drawn, so that the window does not flash white while the web process starts.
inline constexpr const char* kPageBackground = "#edf2f7";

}  // namespace tessellon

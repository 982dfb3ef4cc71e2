#pragma once

#include <string>
#include <string_view>

namespace tessellon {

// The main window's size when it is not maximised, and whether it is.
struct WindowSize {
  int width;
  int height;
  bool maximized;

  bool operator==(const WindowSize&) const = default;
};

// The size of a first start.
inline constexpr WindowSize kFirstWindowSize{1280, 800, false};

// The size kept in a key file's text ([window] width, height, maximized). A value that is
// missing, not a number, or no size a screen can show, is that of kFirstWindowSize.
WindowSize readWindowSize(std::string_view text);

std::string writeWindowSize(const WindowSize& size);

}  // namespace tessellon

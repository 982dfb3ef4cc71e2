/*
 * Checks that the window's size and maximized state survive being written to key-file text and
 * read back, and that damaged or partial text still gives a usable size.
 */
#include "main/window_size_file.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessellon {
namespace {

TEST(WindowSizeFile, WhatIsWrittenIsReadBack) {
  // 100 and 32767 are the smallest and largest lengths accepted; the table below has 99 and 32768
  // fall back.
  for (const WindowSize size : {WindowSize{900, 600, false}, WindowSize{1600, 1000, true},
                                WindowSize{100, 32767, false}}) {
    EXPECT_EQ(readWindowSize(writeWindowSize(size)), size);
  }
}

// Each unusable value falls back on its own; the others are kept.
TEST(WindowSizeFile, UnusableValuesAreThoseOfAFirstStart) {
  // The fallback is 1280 by 800, not maximized, as the partly filled rows show. "7e2" is no whole
  // number, and a repeated [window] group adds to the first.
  const struct {
    std::string text;
    WindowSize size;
  } cases[] = {
      {"", kFirstWindowSize},
      {"not a key file \x01\xff", kFirstWindowSize},
      {"[window]\nwidth=900\n", {900, 800, false}},
      {"[window]\nheight=700\nmaximized=true\n", {1280, 700, true}},
      {"[window]\nwidth=-5\nheight=0\nmaximized=perhaps\n", kFirstWindowSize},
      {"[window]\nwidth=99\nheight=32768\n", kFirstWindowSize},
      {"[window]\nwidth=99999999999999999999\nheight=7e2\n", kFirstWindowSize},
      {"[window]\nwidth=900\n[window]\nheight=600\n", {900, 600, false}},
      {"[other]\nwidth=900\nheight=600\n", kFirstWindowSize},
  };
  for (const auto& c : cases) EXPECT_EQ(readWindowSize(c.text), c.size) << c.text;
}

}  // namespace
}  // namespace tessellon

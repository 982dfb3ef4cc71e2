/*
 * Converts between a WindowSize and key file text, without touching the disk. Reading checks each
 * value by itself, so one bad entry does not cost the others: width=50 with height=900 gives 1280
 * by 900.
 */
#include "main/window_size_file.hpp"

#include <glib.h>

#include "platform/glib_handles.hpp"

namespace tessellon {
namespace {

using KeyFileOwner = Owner<GKeyFile, g_key_file_free>;

constexpr const char* kGroup = "window";
// X11 sizes are 16-bit; below the floor a window is no use to anyone.
constexpr int kSmallest = 100;
constexpr int kLargest = 32767;

// Both bounds are allowed: 100 and 32767 are kept, 99 and 32768 give the fallback. A failed read
// returns 0, but the error is tested too, so the result does not hang on that.
int readSide(GKeyFile* file, const char* key, int fallback) {
  GError* failure = nullptr;
  const int value = g_key_file_get_integer(file, kGroup, key, &failure);
  const GErrorOwner error(failure);
  if (error || value < kSmallest || value > kLargest) return fallback;
  return value;
}

}  // namespace

WindowSize readWindowSize(std::string_view text) {
  const KeyFileOwner file(g_key_file_new());
  if (!g_key_file_load_from_data(file.get(), text.data(), text.size(), G_KEY_FILE_NONE, nullptr)) {
    return kFirstWindowSize;
  }
  GError* failure = nullptr;
  const bool maximized = g_key_file_get_boolean(file.get(), kGroup, "maximized", &failure);
  // Needed because a failed read also returns false, which alone could not be told from a stored
  // false.
  const GErrorOwner error(failure);
  return {readSide(file.get(), "width", kFirstWindowSize.width),
          readSide(file.get(), "height", kFirstWindowSize.height),
          error ? kFirstWindowSize.maximized : maximized};
}

std::string writeWindowSize(const WindowSize& size) {
  const KeyFileOwner file(g_key_file_new());
  g_key_file_set_integer(file.get(), kGroup, "width", size.width);
  g_key_file_set_integer(file.get(), kGroup, "height", size.height);
  g_key_file_set_boolean(file.get(), kGroup, "maximized", size.maximized);
  const GTextOwner text(g_key_file_to_data(file.get(), nullptr, nullptr));
  return text.get();
}

}  // namespace tessellon

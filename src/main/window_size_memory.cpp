/*
 * Restores a window's size at start and saves it at the end. One Remembered record, filled from
 * the file, is shared by three signal handlers: two keep it up to date in memory while the window
 * lives, and the destroy handler writes it out, so resizing costs no disk access.
 */
#include "main/window_size_memory.hpp"

#include <cstdio>
#include <string>
#include <utility>

#include "main/window_size_file.hpp"
#include "platform/app_identity.hpp"
#include "platform/glib_handles.hpp"

namespace tessellon {
namespace {

struct Remembered {
  std::filesystem::path file;
  WindowSize size;
};

// A missing or unreadable file, as on a first start, gives the first size without a message.
WindowSize readFile(const std::filesystem::path& file) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) return kFirstWindowSize;
  const GTextOwner text(contents);
  return readWindowSize({text.get(), length});
}

// The size to come back to is the one the window had when it was last neither maximised nor
// full-screen.
void onSizeAllocate(GtkWidget* widget, GdkRectangle* /*allocation*/, gpointer data) noexcept {
  auto* remembered = static_cast<Remembered*>(data);
  GdkWindow* surface = gtk_widget_get_window(widget);
  // A window of 900 by 700 that is then maximised keeps 900 by 700 here, so leaving the maximised
  // state after a restart has a size to go back to. Tiled windows are skipped likewise.
  if (surface != nullptr &&
      (gdk_window_get_state(surface) &
       (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED)) != 0) {
    return;
  }
  gtk_window_get_size(GTK_WINDOW(widget), &remembered->size.width, &remembered->size.height);
}

gboolean onWindowState(GtkWidget* /*widget*/, GdkEventWindowState* event, gpointer data) noexcept {
  static_cast<Remembered*>(data)->size.maximized =
      (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  // FALSE lets GTK's own handling of the event go on.
  return FALSE;
}

void onDestroy(GtkWidget* /*widget*/, gpointer data) noexcept {
  const auto* remembered = static_cast<Remembered*>(data);
  const std::string text = writeWindowSize(remembered->size);
  GError* failure = nullptr;
  if (!g_file_set_contents(remembered->file.c_str(), text.c_str(),
                           static_cast<gssize>(text.size()), &failure)) {
    const GErrorOwner error(failure);
    std::fprintf(stderr, "%s: the window's size was not kept: %s\n", kProductName, error->message);
  }
}

}  // namespace

void rememberWindowSize(GtkWindow* window, std::filesystem::path file) {
  const WindowSize size = readFile(file);
  // Set even for a maximised window: it is the size used once the user restores it.
  gtk_window_set_default_size(window, size.width, size.height);
  if (size.maximized) gtk_window_maximize(window);
  auto* remembered = new Remembered{std::move(file), size};
  g_signal_connect(window, "size-allocate", G_CALLBACK(onSizeAllocate), remembered);
  g_signal_connect(window, "window-state-event", G_CALLBACK(onWindowState), remembered);
  // This connection owns the record and the two above borrow it. It is deleted when the handler is
  // dropped, after onDestroy has read it.
  g_signal_connect_data(
      window, "destroy", G_CALLBACK(onDestroy), remembered,
      [](gpointer data, GClosure*) noexcept { delete static_cast<Remembered*>(data); },
      G_CONNECT_DEFAULT);
}

}  // namespace tessellon

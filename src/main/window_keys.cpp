/*
 * Ties two keyboard shortcuts to two actions: quit belongs to the application, close to the one
 * window.
 */
#include "main/window_keys.hpp"

#include "platform/glib_handles.hpp"

namespace tessellon {
namespace {

// The map keeps its own reference to the action, so the local one may go at the end. `target` is
// passed on as it is and must outlive the action.
void addAction(GActionMap* map, const char* name, GCallback activate, gpointer target) {
  const GObjectOwner<GSimpleAction> action(g_simple_action_new(name, nullptr));
  g_signal_connect(action.get(), "activate", activate, target);
  g_action_map_add_action(map, G_ACTION(action.get()));
}

}  // namespace

void addWindowKeys(GtkApplication* application, GtkApplicationWindow* window) {
  addAction(G_ACTION_MAP(application), "quit",
            G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer application) noexcept {
              g_application_quit(G_APPLICATION(application));
            }),
            application);
  addAction(G_ACTION_MAP(window), "close",
            G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer window) noexcept {
              gtk_window_close(GTK_WINDOW(window));
            }),
            window);
  const char* const quitKeys[] = {"<Primary>q", nullptr};
  const char* const closeKeys[] = {"<Primary>w", nullptr};
  // The prefix says where GTK looks the action up: "app." in the application, "win." in the
  // window. The rest must match the names added above.
  gtk_application_set_accels_for_action(application, "app.quit", quitKeys);
  gtk_application_set_accels_for_action(application, "win.close", closeKeys);
}

}  // namespace tessellon

#include "main/key_announcer.hpp"

namespace tessellon {
namespace {

gboolean onKeyPressed(GtkEventControllerKey* /*controller*/, guint /*keyval*/, guint /*keycode*/,
                      GdkModifierType /*state*/, gpointer view) noexcept {
  // Sent now, ahead of the key itself, which may wait in WebKit's queue behind earlier keys.
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), "window.tessellonKeyPressed?.()", -1,
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  return FALSE;
}

}  // namespace

void announceKeyPresses(WebKitWebView* view) {
  // In the capture phase: before the view's own key handling.
  GtkEventController* keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect(keys, "key-pressed", G_CALLBACK(onKeyPressed), view);
  gtk_widget_add_controller(GTK_WIDGET(view), keys);
}

}  // namespace tessellon

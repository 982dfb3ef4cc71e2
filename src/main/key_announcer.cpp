#include "main/key_announcer.hpp"

namespace tessellon {
namespace {

gboolean onKeyPressed(GtkWidget* view, GdkEventKey* /*event*/, gpointer /*data*/) noexcept {
  // Sent now, ahead of the key itself, which may wait in WebKit's queue behind earlier keys.
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), "window.tessellonKeyPressed?.()", -1,
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  return FALSE;
}

}  // namespace

void announceKeyPresses(WebKitWebView* view) {
  // The signal runs its handlers before the view's own key handling, which is its class handler.
  g_signal_connect(view, "key-press-event", G_CALLBACK(onKeyPressed), nullptr);
}

}  // namespace tessellon

#include "main/key_announcer.hpp"

#include <cstdint>
#include <string>

namespace tessellon {
namespace {

constexpr const char* kKeyCount = "tessellon-keys-pressed";

struct KeysPressed {
  std::uint64_t count = 0;
  // The last key counted: a key the page leaves unhandled comes to the view's handlers a second
  // time, the same event handed back to GTK, and must not be counted twice (the page would hold
  // the next click for a key that never comes). Only the X server's own events carry a time: two
  // keys sent by another program may share none, and are counted each.
  guint32 lastTime = 0;
  guint16 lastKeycode = 0;
};

KeysPressed& keysPressed(GtkWidget* view) {
  return *static_cast<KeysPressed*>(g_object_get_data(G_OBJECT(view), kKeyCount));
}

gboolean onKeyPressed(GtkWidget* view, GdkEventKey* event, gpointer /*data*/) noexcept {
  KeysPressed& keys = keysPressed(view);
  if (event->time != GDK_CURRENT_TIME && event->time == keys.lastTime &&
      event->hardware_keycode == keys.lastKeycode) {
    return FALSE;
  }
  ++keys.count;
  keys.lastTime = event->time;
  keys.lastKeycode = event->hardware_keycode;
  return FALSE;
}

gboolean onButtonPressed(GtkWidget* view, GdkEventButton* /*event*/, gpointer /*data*/) noexcept {
  // Sent now, ahead of the press itself, which WebKit passes on after this handler.
  const std::string script =
      "window.tessellonKeysPressed?.(" + std::to_string(keysPressed(view).count) + ")";
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.c_str(), -1, nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
  return FALSE;
}

}  // namespace

void announceKeysBeforePresses(WebKitWebView* view) {
  g_object_set_data_full(G_OBJECT(view), kKeyCount, new KeysPressed(),
                         [](gpointer keys) { delete static_cast<KeysPressed*>(keys); });
  // The signals run these handlers before the view's own event handling, its class handler.
  g_signal_connect(view, "key-press-event", G_CALLBACK(onKeyPressed), nullptr);
  g_signal_connect(view, "button-press-event", G_CALLBACK(onButtonPressed), nullptr);
}

}  // namespace tessellon

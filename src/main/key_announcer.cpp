#include "main/key_announcer.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace tessellon {
namespace {

constexpr const char* kKeyCount = "tessellon-keys-pressed";

// A key the page leaves unhandled comes to the view's handlers a second time, the same event
// handed back to GTK once the page has had it, perhaps after later keys: it must not be counted
// twice (the page would hold the next click for a key that never comes). Only the X server's own
// events carry a time: two keys sent by another program may share none, and are counted each.
struct KeysPressed {
  struct Key {
    guint32 time = GDK_CURRENT_TIME;
    guint16 keycode = 0;
  };
  std::uint64_t count = 0;
  std::array<Key, 32> recent{};  // the last keys counted, oldest overwritten first

  bool counted(const GdkEventKey& event) const {
    return event.time != GDK_CURRENT_TIME &&
           std::any_of(recent.begin(), recent.end(), [&](const Key& key) {
             return key.time == event.time && key.keycode == event.hardware_keycode;
           });
  }
  void add(const GdkEventKey& event) {
    recent[count % recent.size()] = {event.time, event.hardware_keycode};
    ++count;
  }
};

KeysPressed& keysPressed(GtkWidget* view) {
  return *static_cast<KeysPressed*>(g_object_get_data(G_OBJECT(view), kKeyCount));
}

gboolean onKeyPressed(GtkWidget* view, GdkEventKey* event, gpointer /*data*/) noexcept {
  KeysPressed& keys = keysPressed(view);
  if (!keys.counted(*event)) keys.add(*event);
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

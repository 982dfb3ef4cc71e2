#include "main/key_announcer.hpp"

#include <cstdint>
#include <string>

namespace tessellon {
namespace {

constexpr const char* kKeyCount = "tessellon-keys-pressed";

std::uint64_t& keysPressed(GtkWidget* view) {
  return *static_cast<std::uint64_t*>(g_object_get_data(G_OBJECT(view), kKeyCount));
}

gboolean onKeyPressed(GtkWidget* view, GdkEventKey* /*event*/, gpointer /*data*/) noexcept {
  ++keysPressed(view);
  return FALSE;
}

gboolean onButtonPressed(GtkWidget* view, GdkEventButton* /*event*/, gpointer /*data*/) noexcept {
  // Sent now, ahead of the press itself, which WebKit passes on after this handler.
  const std::string script =
      "window.tessellonKeysPressed?.(" + std::to_string(keysPressed(view)) + ")";
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.c_str(), -1, nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
  return FALSE;
}

}  // namespace

void announceKeysBeforePresses(WebKitWebView* view) {
  g_object_set_data_full(G_OBJECT(view), kKeyCount, new std::uint64_t(0),
                         [](gpointer count) { delete static_cast<std::uint64_t*>(count); });
  // The signals run these handlers before the view's own event handling, its class handler.
  g_signal_connect(view, "key-press-event", G_CALLBACK(onKeyPressed), nullptr);
  g_signal_connect(view, "button-press-event", G_CALLBACK(onButtonPressed), nullptr);
}

}  // namespace tessellon

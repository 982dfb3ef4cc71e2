#include "main/window_icon.hpp"

#include <gtk/gtk.h>

#include "platform/app_identity.hpp"

namespace tessellon {

namespace {
// Where resources.gresource.xml puts its icon theme tree.
constexpr const char* kIconResourcePath = "/net/palandrix/Tessellon/icons";
}  // namespace

void installWindowIcon() {
  gtk_icon_theme_add_resource_path(gtk_icon_theme_get_default(), kIconResourcePath);
  gtk_window_set_default_icon_name(kApplicationId);
}

}  // namespace tessellon

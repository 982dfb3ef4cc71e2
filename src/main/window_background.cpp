/*
 * Paints one colour in two places, the web-view's backdrop and, through a CSS rule, the GTK window
 * around it.
 */
#include "main/window_background.hpp"

#include <string>

#include "main/page_background.hpp"
#include "platform/glib_handles.hpp"

namespace tessellon {

void showPageBackground(GtkWidget* window, WebKitWebView* view) {
  GdkRGBA background;
  gdk_rgba_parse(&background, kPageBackground);
  webkit_web_view_set_background_color(view, &background);

  // The rule finds the window by its widget name, so the name must be set before this call;
  // renaming the window later would lose the colour.
  const std::string css = std::string("window#") + gtk_widget_get_name(window) +
                          " { background-color: " + kPageBackground + "; }";
  const GObjectOwner<GtkCssProvider> provider(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window),
                                            GTK_STYLE_PROVIDER(provider.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace tessellon

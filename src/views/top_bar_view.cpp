#include "views/frame_views.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {

Html renderTopBar(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  Html html;
  html.open("header", {{"class", "topbar card"}, {"data-region", "topbar"}})
      .open("div", {{"class", "brand"}})
      .element("h1", {}, vm.tt("appTitle"))
      .element("p", {}, vm.tt("appSubtitle"))
      .close("div")
      .open("div", {{"class", "topbar-actions"}})
      .element("button",
               {{"type", "button"}, {"class", "btn btn-soft"}, {"data-on-click", "toggleLanguage"}},
               vm.tt("langToggle"))
      .close("div")
      .close("header");
  return html;
}

}  // namespace tessellon

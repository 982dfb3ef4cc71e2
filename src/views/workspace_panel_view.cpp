#include "views/frame_views.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {

Html renderWorkspacePanel(const ViewContext& context) {
  Html html;
  html.open("main", {{"class", "workspace card"}, {"data-region", "workspace"}})
      .open("div", {{"class", "workspace-header"}})
      .element("h2", {}, context.vm.tt(viewIdText(context.vm.view())))
      .close("div")
      .close("main");
  return html;
}

}  // namespace tessellon

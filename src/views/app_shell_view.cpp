#include "views/frame_views.hpp"

namespace tessellon {

Html renderAppShell(const ViewContext& context) {
  Html html;
  html.open("div", {{"class", "app-shell"}, {"data-region", "app"}})
      .append(renderTopBar(context))
      .append(renderSidebar(context))
      .append(renderWorkspacePanel(context))
      .append(renderAssistantPanel(context))
      .close("div");
  return html;
}

}  // namespace tessellon

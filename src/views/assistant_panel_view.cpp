#include "views/frame_views.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {

Html renderAssistantPanel(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  Html html;
  html.open("aside",
            {{"id", "assistant-panel"}, {"class", "assistant card"}, {"data-region", "assistant"}})
      .element("h2", {}, vm.tt("assistantTitle"))
      .element("p", {{"class", "assistant-hint"}}, vm.tt("assistantHint"))
      .element("p", {{"class", "status-text"}}, vm.aiStatus())
      .close("aside");
  return html;
}

}  // namespace tessellon

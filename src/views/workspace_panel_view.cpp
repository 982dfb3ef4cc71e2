/*
 * Builds the main workspace region as HTML: a header, then the task, note and calendar panes.
 */
#include "views/calendar_views.hpp"
#include "views/frame_views.hpp"
#include "views/table_views.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {

Html renderWorkspacePanel(const ViewContext& context) {
  const ViewId view = context.vm.view();
  Html html;
  html.open("main", {{"class", "workspace card"}, {"data-region", "workspace"}});
  if (view != ViewId::calendar) html.append(renderWorkspaceHeader(context));
  // The three panes are appended whatever the view is; only the header depends on it.
  html.append(renderTaskPane(context))
      .append(renderNotePane(context))
      .append(renderCalendarPane(context))
      .close("main");
  return html;
}

}  // namespace tessellon

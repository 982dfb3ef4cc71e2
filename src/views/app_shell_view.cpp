/*
 * Draws the whole window as one markup tree, placing what the other views render from the same
 * context inside nested containers.
 */
#include "views/dialog_views.hpp"
#include "views/frame_views.hpp"

namespace tessellon {

Html renderAppShell(const ViewContext& context) {
  Html html;
  // The first close ends app-main, so the assistant panel sits beside it in app-body; the second
  // ends app-body, leaving notice, editors and dialogs directly under app-shell.
  html.open("div", {{"class", "app-shell"}, {"data-region", "app"}})
      .append(renderTopBar(context))
      .open("div", {{"class", "app-body"}})
      .open("div", {{"class", "app-main"}})
      .append(renderSidebar(context))
      .append(renderWorkspacePanel(context))
      .close("div")
      .append(renderAssistantPanel(context))
      .close("div")
      .append(renderNotice(context))
      .append(renderTaskEditor(context))
      .append(renderNoteEditor(context))
      .append(renderNoteViewer(context))
      .append(renderFilterDialog(context))
      .append(renderShortcutsDialog(context))
      .append(renderSnapshotDialog(context))
      .close("div");
  return html;
}

}  // namespace tessellon

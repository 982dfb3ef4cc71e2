/*
 * Draws the notice about an exported file, with its folder, a button that shows it there and one
 * that dismisses the notice; without a notice, a hidden and empty element remains.
 */
#include "views/frame_views.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {

// Always in the page, so that a screen reader hears the notice when it appears.
Html renderExportNotice(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  const auto& notice = vm.exportNotice();
  Html html;
  html.open("div", {{"class", "export-notice"},
                    {"data-region", "export-notice"},
                    {"role", "status"},
                    {"aria-live", "polite"},
                    Attr::boolean("hidden", !notice)});
  if (notice) {
    // Converted once, since the path is needed both in the message and in the title attribute.
    const std::string folder = notice->folder.string();
    html.open("div", {{"class", "export-notice-text"}})
        .element("p", {{"class", "export-notice-file"}},
                 vm.tt("exportNoticeSaved", {{"file", notice->file}}))
        .element("p", {{"class", "export-notice-folder"}, {"title", folder}},
                 vm.tt("exportNoticeFolder", {{"folder", folder}}));
    // A failure to show the folder adds a translated line and leaves the rest of the notice in
    // place, so the button can be tried again.
    if (!notice->failure.empty()) {
      // The system's words, for whoever wants them.
      html.element("p", {{"class", "export-notice-failure"}, {"title", notice->failure}},
                   vm.tt("showInFolderFailed"));
    }
    // Ends the text block whether or not the failure line was added. The dismiss button comes
    // after the actions block is closed, as a sibling of both blocks.
    html.close("div")
        .open("div", {{"class", "export-notice-actions"}})
        .element("button",
                 {{"type", "button"},
                  {"class", "btn btn-soft btn-compact"},
                  {"data-on-click", "showExportedFile"}},
                 vm.tt("showInFolder"))
        .close("div")
        .element("button",
                 {{"type", "button"},
                  {"class", "close-btn"},
                  {"aria-label", vm.tt("dismissNotice")},
                  {"title", vm.tt("dismissNotice")},
                  {"data-on-click", "dismissExportNotice"}},
                 "x");
  }
  // Outside the condition, because the outer element was opened in both cases.
  html.close("div");
  return html;
}

}  // namespace tessellon

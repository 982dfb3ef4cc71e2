/*
 * Draws the notice bar with its message, an action button and a dismiss button. Without a notice
 * the bar is still written, but hidden and empty. With one, std::visit picks the draw overload for
 * its type, which writes the text block and then the actions, and renderNotice adds the dismiss
 * button after them.
 */
#include <variant>

#include "views/frame_views.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

// With disabled false, the attribute is left out altogether, since its mere presence would disable
// the button.
Html button(std::string_view command, const std::string& text, bool disabled = false) {
  Html html;
  html.element("button",
               {{"type", "button"},
                {"class", "btn btn-soft btn-compact"},
                {"data-on-click", command},
                Attr::boolean("disabled", disabled)},
               text);
  return html;
}

void draw(Html& html, const WorkspaceViewModel& vm, const ExportNotice& notice) {
  const std::string folder = notice.folder.string();
  html.open("div", {{"class", "notice-text"}})
      .element("p", {{"class", "notice-lead notice-file"}},
               vm.tt("exportNoticeSaved", {{"file", notice.file}}))
      .element("p", {{"class", "notice-folder"}, {"title", folder}},
               vm.tt("exportNoticeFolder", {{"folder", folder}}));
  // A failure adds a line and replaces nothing: the file, the folder and the button to try again
  // stay.
  if (!notice.failure.empty()) {
    // The system's words, for whoever wants them.
    html.element("p", {{"class", "notice-failure"}, {"title", notice.failure}},
                 vm.tt("showInFolderFailed"));
  }
  html.close("div")
      .open("div", {{"class", "notice-actions"}})
      .append(button("showExportedFile", vm.tt("showInFolder")))
      .close("div");
}

// Its Undo is the top bar's, which undoes this change: a later one takes the notice away.
void draw(Html& html, const WorkspaceViewModel& vm, const ChangeNotice& notice) {
  // A change without a text gives an empty paragraph. A null nextUndo() disables Undo, so the
  // notice region has to read inputs::undoOffer besides the notice itself.
  html.open("div", {{"class", "notice-text"}})
      .element("p", {{"class", "notice-lead"}},
               changeNoticeText(vm.language(), notice.change).value_or(""))
      .close("div")
      .open("div", {{"class", "notice-actions"}})
      .append(button("undo", vm.tt("undo"), vm.nextUndo() == nullptr))
      .close("div");
}

}  // namespace

// Always in the page, so that a screen reader hears the notice when it appears.
Html renderNotice(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  const auto& notice = vm.notice();
  Html html;
  html.open("div", {{"class", "notice"},
                    {"data-region", "notice"},
                    {"role", "status"},
                    {"aria-live", "polite"},
                    Attr::boolean("hidden", !notice)});
  if (notice) {
    // A new kind of notice needs its own draw overload, or this call does not compile.
    std::visit([&](const auto& shown) { draw(html, vm, shown); }, *notice);
    html.element("button",
                 {{"type", "button"},
                  {"class", "close-btn"},
                  {"aria-label", vm.tt("dismissNotice")},
                  {"title", vm.tt("dismissNotice")},
                  {"data-on-click", "dismissNotice"}},
                 "x");
  }
  html.close("div");
  return html;
}

}  // namespace tessellon

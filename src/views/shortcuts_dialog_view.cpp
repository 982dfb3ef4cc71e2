/*
 * Draws the overlay that lists the key combinations as a two-column table, the keys on the left
 * and what they do on the right. The rows come straight from kShortcutList, so an entry added
 * there appears here in the array's order. While the shell does not have the overlay open, the
 * region is drawn closed and no table is built.
 */
#include <string>

#include "views/dialog_parts.hpp"
#include "views/dialog_views.hpp"
#include "views/shortcut_keys.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

constexpr std::string_view kRegion = "shortcuts-dialog";

// "Ctrl+F Ctrl+K" reads "Ctrl+F / Ctrl+K".
std::string shownKeys(std::string_view keys) {
  std::string shown;
  for (const char c : keys) {
    // Each space is replaced on its own, so the keys must be separated by exactly one: two in a
    // row would show two slashes.
    if (c == ' ') {
      shown += " / ";
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

Html renderShortcutsDialog(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  if (!context.shell.shortcutsOpen) return closedDialog(kRegion);
  Html body;
  body.open("table", {{"class", "shortcut-list"}, {"aria-labelledby", "shortcuts-title"}})
      .open("tbody");
  for (const Shortcut& shortcut : kShortcutList) {
    body.open("tr")
        .open("th", {{"scope", "row"}})
        .element("kbd", {}, shownKeys(shortcut.keys))
        .close("th")
        .element("td", {}, vm.tt(shortcut.action))
        .close("tr");
  }
  body.close("tbody").close("table");
  return openDialog({.region = kRegion,
                     .titleId = "shortcuts-title",
                     .title = vm.tt("shortcutsTitle"),
                     .closeLabel = vm.tt("close"),
                     .onClose = "closeShortcuts"},
                    body);
}

}  // namespace tessellon

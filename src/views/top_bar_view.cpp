/*
 * Draws the bar at the top of the page: the application's title and subtitle, then the buttons for
 * shortcuts, undo, redo, export, import, snapshots and language. The undo and redo buttons share
 * historyButton, which is given the next change in its direction, or null when there is none. The
 * other buttons are written out in renderTopBar, and each but import names the command it runs.
 * Import works in two steps through a hidden file input.
 */
#include "views/frame_views.hpp"
#include "views/shortcut_keys.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

// Its tooltip names the change it would undo or redo.
Html historyButton(const WorkspaceViewModel& vm, std::string_view command, std::string_view keys,
                   MessageKey text, MessageKey named, MessageKey nothing, const ChangeLabel* next) {
  // `next` is null when there is nothing to undo or redo. The tooltip then says so, and the same
  // test disables the button below, so the two agree. Otherwise the change is described in the
  // current language and put into the `named` message.
  const std::string tooltip =
      next ? vm.tt(named, {{"change", describeChange(vm.language(), *next)}}) : vm.tt(nothing);
  Html html;
  html.element("button",
               {{"type", "button"},
                {"class", "btn btn-soft"},
                {"title", tooltip},
                {"data-on-click", command},
                {"data-shortcut", keys},
                Attr::boolean("disabled", next == nullptr)},
               vm.tt(text));
  return html;
}

}  // namespace

Html renderTopBar(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  Html html;
  // The import button's data-opens must match the id of the file input at the end, "import-file".
  // The input is hidden, so that button stands in for it, and the input itself names the command
  // for the chosen file, importPersistedData. The order of the calls is the order on the page and,
  // for the buttons, the order in which Tab reaches them.
  html.open("header", {{"class", "topbar card"}, {"data-region", "topbar"}})
      .open("div", {{"class", "brand"}})
      .element("h1", {}, vm.tt("appTitle"))
      .element("p", {}, vm.tt("appSubtitle"))
      .close("div")
      .open("div", {{"class", "topbar-actions"}})
      // First, so that the language button stays last.
      .element("button",
               {{"type", "button"},
                {"class", "btn btn-soft shortcuts-btn"},
                {"aria-label", vm.tt("shortcutsButton")},
                {"title", vm.tt("shortcutsButton")},
                {"data-on-click", "openShortcuts"},
                {"data-shortcut", kShortcutListKeys.keys}},
               "?")
      .append(historyButton(vm, "undo", kUndoKeys.keys, "undo", "undoNamed", "nothingToUndo",
                            vm.nextUndo()))
      .append(historyButton(vm, "redo", kRedoKeys.keys, "redo", "redoNamed", "nothingToRedo",
                            vm.nextRedo()))
      .element(
          "button",
          {{"type", "button"}, {"class", "btn btn-soft"}, {"data-on-click", "exportPersistedData"}},
          vm.tt("exportData"))
      .element("button",
               {{"type", "button"}, {"class", "btn btn-soft"}, {"data-opens", "import-file"}},
               vm.tt("importData"))
      .element("button",
               {{"type", "button"},
                {"class", "btn btn-soft"},
                {"aria-label", vm.tt("snapshotHistoryName")},
                {"data-on-click", "openSnapshotDialog"}},
               vm.tt("snapshotHistory"))
      .element("button",
               {{"type", "button"},
                {"class", "btn btn-soft"},
                {"aria-label", vm.tt("langToggleName")},
                {"data-on-click", "toggleLanguage"}},
               vm.tt("langToggle"))
      .empty("input", {{"id", "import-file"},
                       {"type", "file"},
                       {"accept", "application/json,.json"},
                       Attr::boolean("hidden", true),
                       {"data-on-file", "importPersistedData"}})
      .close("div")
      .close("header");
  return html;
}

}  // namespace tessellon

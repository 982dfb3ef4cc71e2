/*
 * Draws the dialog that lists stored snapshots and offers to preview or restore each.
 * renderSnapshotDialog reads the view model's dialog state: when unset, the region is drawn
 * closed; otherwise the body holds a note on where snapshots are kept, then a failure message, an
 * empty message or the table, and last the preview if there is one. A snapshot is identified by
 * its name, which travels in the buttons' arguments and ties the preview to its table row. Nothing
 * here changes state: the buttons only name the command to run.
 */
#include <nlohmann/json.hpp>

#include "views/dialog_parts.hpp"
#include "views/dialog_views.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

constexpr std::string_view kRegion = "snapshot-dialog";

// Going through the JSON library escapes quotes and backslashes in the name. The name must be
// valid UTF-8, since dump() throws otherwise.
std::string nameArgs(const std::string& name) { return nlohmann::json{{"name", name}}.dump(); }

// `text` is what the button shows, `name` its accessible name. The short texts are the same in
// every row, so the accessible name carries the snapshot's time to tell the buttons apart.
Html rowButton(std::string_view classes, const std::string& text, const std::string& name,
               std::string_view command, const std::string& args) {
  Html html;
  html.element("button",
               {{"type", "button"},
                {"class", classes},
                {"aria-label", name},
                {"data-on-click", command},
                {"data-args", args}},
               text);
  return html;
}

Html snapshotRow(const WorkspaceViewModel& vm, const StoredSnapshot& snapshot, bool previewed) {
  // Formatted once for the time cell and both accessible names, so that the three read the same.
  const std::string when = vm.snapshotTime(snapshot);
  const std::string args = nameArgs(snapshot.name);
  Html html;
  html.open("tr", {{"class", previewed ? "snapshot-row previewed" : "snapshot-row"}})
      .element("td", {}, when)
      .element("td", {}, vm.tt(snapshotReasonWord(snapshot.label.reason).label))
      .element("td", {{"class", "count-cell"}}, std::to_string(snapshot.label.tasks))
      .element("td", {{"class", "count-cell"}}, std::to_string(snapshot.label.notes))
      .open("td", {{"class", "actions-cell"}})
      .append(rowButton("btn btn-soft", vm.tt("snapshotPreview"),
                        vm.tt("snapshotPreviewName", {{"when", when}}), "previewSnapshot", args))
      .append(rowButton("btn btn-primary", vm.tt("restoreSnapshot"),
                        vm.tt("snapshotRestoreName", {{"when", when}}), "restoreSnapshot", args))
      .close("td")
      .close("tr");
  return html;
}

Html snapshotTable(const WorkspaceViewModel& vm, const SnapshotDialog& dialog) {
  Html html;
  html.open("div", {{"class", "table-scroll snapshot-scroll"}, Attr::boolean("data-watch-overflow", true)})
      .open("table", {{"id", "snapshot-table"}})
      .open("thead", {})
      .open("tr", {})
      .element("th", {{"scope", "col"}}, vm.tt("snapshotWhen"))
      .element("th", {{"scope", "col"}}, vm.tt("snapshotWhy"))
      .element("th", {{"scope", "col"}, {"class", "count-cell"}}, vm.tt("tasks"))
      .element("th", {{"scope", "col"}, {"class", "count-cell"}}, vm.tt("notes"))
      .element("th", {{"scope", "col"}, {"class", "actions-col"}}, vm.tt("actions"))
      .close("tr")
      .close("thead")
      .open("tbody", {});
  for (const StoredSnapshot& snapshot : dialog.snapshots) {
    // Without a preview the first operand is already false, so the preview is not dereferenced and
    // no row is marked.
    const bool previewed = dialog.preview && dialog.preview->name == snapshot.name;
    html.append(snapshotRow(vm, snapshot, previewed));
  }
  html.close("tbody").close("table").close("div");
  return html;
}

Html previewPanel(const WorkspaceViewModel& vm, const SnapshotDialog& dialog) {
  // The caller must have checked that a preview is set, as renderSnapshotDialog does.
  const SnapshotPreview& preview = *dialog.preview;
  // The time is looked up in the list by the preview's name. If no listed snapshot has that name,
  // `when` stays empty and the title is drawn without a time.
  std::string when;
  for (const StoredSnapshot& snapshot : dialog.snapshots) {
    if (snapshot.name == preview.name) when = vm.snapshotTime(snapshot);
  }
  Html html;
  html.open("section", {{"class", "snapshot-preview"},
                        {"aria-labelledby", "snapshot-preview-title"},
                        {"aria-live", "polite"}})
      .element("h3", {{"id", "snapshot-preview-title"}},
               vm.tt("snapshotPreviewTitle", {{"when", when}}));
  switch (preview.state) {
    case SnapshotPreview::State::reading:
      html.element("p", {{"class", "snapshot-note"}}, vm.tt("snapshotPreviewReading"));
      break;
    case SnapshotPreview::State::unreadable:
      html.element("p", {{"class", "snapshot-note"}}, vm.tt("snapshotPreviewUnreadable"));
      break;
    case SnapshotPreview::State::shown:
      if (preview.titles.empty()) {
        html.element("p", {{"class", "snapshot-note"}}, vm.tt("snapshotPreviewEmpty"));
        // Leaves the whole switch, so that no empty list follows the message.
        break;
      }
      html.open("ul", {{"class", "snapshot-titles"}});
      for (const std::string& title : preview.titles) {
        // A blank title still gets its line, with the placeholder as its text, so the list has one
        // item for each title.
        html.element("li", {}, title.empty() ? vm.tt("empty") : title);
      }
      html.close("ul");
      // The titles beyond those listed are only counted: with 3 of them the line is given "3", and
      // with none it is left out.
      if (preview.moreTitles > 0) {
        html.element("p", {{"class", "snapshot-note"}},
                     vm.tt("snapshotPreviewMore", {{"count", std::to_string(preview.moreTitles)}}));
      }
      break;
  }
  html.close("section");
  return html;
}

}  // namespace

Html renderSnapshotDialog(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  if (!vm.snapshotDialog()) return closedDialog(kRegion);
  // A reference into the view model's state, taken only after the check above has shown that there
  // is one.
  const SnapshotDialog& dialog = *vm.snapshotDialog();
  Html body;
  body.element("p", {{"class", "snapshot-note"}},
               vm.tt("snapshotsWhere", {{"folder", vm.snapshotsLocation()}}));
  // Tested before the empty case, so that a list that could not be read is not reported as having
  // no snapshots.
  if (dialog.unreadable) {
    body.element("p", {{"class", "snapshot-empty"}}, vm.tt("snapshotsListFailed"));
  } else if (dialog.snapshots.empty()) {
    body.element("p", {{"class", "snapshot-empty"}}, vm.tt("snapshotsNone"));
  } else {
    body.append(snapshotTable(vm, dialog));
  }
  // Independent of the branches above: a preview is drawn even when the table is not.
  if (dialog.preview) body.append(previewPanel(vm, dialog));
  return openDialog({.region = kRegion,
                     .titleId = "snapshot-modal-title",
                     .title = vm.tt("snapshotHistory"),
                     .closeLabel = vm.tt("close"),
                     .onClose = "closeSnapshotDialog",
                     .wide = true},
                    body);
}

}  // namespace tessellon

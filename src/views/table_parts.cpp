/*
 * Holds the pieces that table views build on: the pane around a table, cell texts with
 * placeholders or search marks, and the arguments and button that rows carry. renderTablePane
 * leaves the table body empty, because the rows travel separately. searchMarked and
 * searchMarksDigest ask the same search for its ranges, so the digest follows the marks that are
 * drawn.
 */
#include "views/table_parts.hpp"

#include "records/json_text.hpp"
#include "views/row_keys.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {

Html renderTablePane(const ViewContext& context, const TablePane& pane, bool empty) {
  const WorkspaceViewModel& vm = context.vm;
  const std::string paneClass = context.vm.view() == pane.view ? "view active" : "view";
  Html html;
  html.open("section", {{"class", paneClass}, {"data-region", pane.region}});
  if (pane.above != nullptr) html.append(pane.above(context));
  html.open("div", {{"class", "table-scroll"}, Attr::boolean("data-watch-overflow", true)})
      .open("table", {{"id", pane.tableId}, {"aria-label", vm.tt(viewLabelKey(pane.view))}})
      .open("thead")
      .open("tr");
  for (std::size_t i = 0; i < pane.columnKeys.size(); ++i) {
    // The last column holds the actions: with seven keys, that is index 6.
    const bool actions = i + 1 == pane.columnKeys.size();
    html.element("th", {{"scope", "col"}, {"class", "actions-col", actions}},
                 vm.tt(pane.columnKeys[i]));
  }
  html.close("tr").close("thead").element("tbody", {{"id", pane.rowsId}, Attr::boolean("data-rows", true)}, "").close("table")
      .close("div");
  if (empty) html.element("div", {{"class", "empty-state"}}, vm.tt(pane.emptyKey));
  html.close("section");
  return html;
}

std::string shownOrPlaceholder(const WorkspaceViewModel& vm, std::string_view text) {
  return text.empty() ? vm.tt("empty") : std::string(text);
}

Html searchMarked(const WorkspaceViewModel& vm, std::string_view text) {
  Html html;
  if (text.empty()) {
    html.text(vm.tt("empty"));
    return html;
  }
  // `at` is the end of what has been written so far. The ranges must come in ascending order
  // without overlap, or range.begin - at would wrap around. For "task list" with the range 5 to 9,
  // this writes "task ", then "list" marked, then an empty rest.
  std::size_t at = 0;
  for (const TextRange& range : vm.search().rangesIn(text)) {
    html.text(text.substr(at, range.begin - at))
        .element("mark", {}, text.substr(range.begin, range.end - range.begin));
    at = range.end;
  }
  html.text(text.substr(at));
  return html;
}

std::uint64_t searchMarksDigest(const WorkspaceViewModel& vm,
                                std::initializer_list<std::string_view> texts) {
  if (vm.search().empty()) return 0;
  std::uint64_t digest = 0;  // stays 0 while nothing is marked
  std::uint64_t part = 0;
  for (const std::string_view text : texts) {
    // The text's position is mixed in with each range, so that the same range in another text
    // gives other input: 0 to 3 folds in 1, 0, 3 for the first text and 2, 0, 3 for the second.
    ++part;
    for (const TextRange& range : vm.search().rangesIn(text)) {
      for (const std::uint64_t value : {part, std::uint64_t{range.begin},
                                        std::uint64_t{range.end}}) {
        digest = (digest ^ value) * 0x100000001b3ull;
      }
    }
  }
  return digest;
}

Html nextStepButton(const WorkspaceViewModel& vm, const Task& task, std::string_view key,
                    std::string_view list) {
  // The key "task_x#2" gives 2, so the button names the occurrence and the list. The first row of
  // an id gives 1, and its button has no arguments of its own.
  const std::size_t occurrence = occurrenceInKey(key);
  const std::string args =
      occurrence > 1 ? dumpCompact(Json{{"occurrence", occurrence}, {"list", list}}) : "";
  Html html;
  html.element("button",
               {{"type", "button"},
                {"class", "btn btn-soft"},
                {"aria-label", vm.tt("aiNextStepFor", {{"title", shownOrPlaceholder(vm, task.title)}})},
                {"data-on-click", "runAINextStep"},
                {"data-args", args, occurrence > 1},
                {"data-disabled-while", "aiBusy"}},
               vm.tt("aiNextShort"));
  return html;
}

std::string rowArgs(std::string_view id) { return dumpCompact(Json{{"id", id}}); }

}  // namespace tessellon

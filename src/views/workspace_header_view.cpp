/*
 * Draws the line above the tables: the add and filter buttons, the search box and the choice of
 * sort order. renderWorkspaceHeader places renderSearchBox's output between the two groups of
 * controls, and the search box can also be drawn alone. Both read the current view, which decides
 * whether sorting is enabled and which kind of record the search box counts.
 */
#include <string>

#include "records/json_text.hpp"
#include "views/shortcut_keys.hpp"
#include "views/table_views.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {

Html renderWorkspaceHeader(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  // Held as text because the options below carry their values as text and are compared with it.
  const std::string_view currentSort = sortKeyText(vm.sort());
  Html html;
  // The sort choice is disabled outside the task view, though it still shows the current order.
  html.open("div", {{"class", "workspace-header"}})
      .open("div", {{"class", "left-actions"}})
      .element("button",
               {{"type", "button"},
                {"id", "add-btn"},
                {"class", "btn btn-primary"},
                {"data-on-click", "handleAddByView"},
                {"data-shortcut", kNewRecordKeys.keys}},
               vm.tt("add"))
      .element("button",
               {{"type", "button"},
                {"id", "filter-btn"},
                {"class", "btn btn-soft"},
                {"data-on-click", "setFilterModalOpen"},
                {"data-args", R"({"open":true})"}},
               vm.tt("filter"))
      .close("div")
      .append(renderSearchBox(context))
      .open("div", {{"class", "right-actions"}})
      .element("label", {{"for", "sort-select"}}, vm.tt("sort"))
      .open("select", {{"id", "sort-select"},
                       {"data-on-change", "setSort"},
                       Attr::boolean("disabled", vm.view() != ViewId::tasks)});
  for (const SelectOption& option : vm.sortOptions()) {
    // If no option equalled the current sort, none would be marked and the browser would show the
    // first.
    html.element("option",
                 {{"value", option.value}, Attr::boolean("selected", option.value == currentSort)},
                 option.label);
  }
  html.close("select").close("div").close("div");
  return html;
}

// The search field and, while a search is typed, how many records of the other kind it finds, as
// a button that shows them (nothing while it finds none of them). A region of its own, so that a
// keystroke sends this line alone, and not even that while the count stays the same.
Html renderSearchBox(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  Html html;
  // The div for the matches is drawn even when it stays empty: screen readers announce changes
  // inside a live region that is already on the page.
  html.open("div", {{"class", "search-box"}, {"role", "search"}, {"data-region", "search"}})
      .empty("input", {{"id", "search-input"},
                       {"type", "text"},
                       {"role", "searchbox"},
                       {"autocomplete", "off"},
                       {"aria-label", vm.tt("searchLabel")},
                       {"placeholder", vm.tt("searchPlaceholder")},
                       {"value", vm.searchQuery()},
                       {"data-on-input", "setSearchQuery"},
                       {"data-shortcut", kSearchKeys.keys},
                       Attr::boolean("data-clears-on-escape", true)})
      .open("div", {{"class", "search-matches"}, {"aria-live", "polite"}});
  if (!vm.search().empty()) {
    // Every view but notes counts notes, the calendar included. With the calendar shown and one
    // note found, the text is "searchNotesMatchOne" and the button leads to the notes.
    const bool onNotes = vm.view() == ViewId::notes;
    // The count is the size of the other kind's list, so it means matches only while that list
    // holds just what the search finds.
    const std::size_t count = onNotes ? vm.tasks().size() : vm.notes().size();
    if (count > 0) {
      // One record has a message of its own, because its wording can differ from the plural.
      const MessageKey text =
          onNotes ? (count == 1 ? MessageKey("searchTasksMatchOne") : MessageKey("searchTasksMatch"))
                  : (count == 1 ? MessageKey("searchNotesMatchOne") : MessageKey("searchNotesMatch"));
      // The view named here must be the one whose records were counted above, so both follow from
      // onNotes.
      html.element("button",
                   {{"type", "button"},
                    {"class", "link-btn"},
                    {"data-on-click", "setView"},
                    {"data-args", dumpCompact(Json{{"view", onNotes ? "tasks" : "notes"}})}},
                   vm.tt(text, {{"count", std::to_string(count)}}));
    }
  }
  html.close("div").close("div");
  return html;
}

}  // namespace tessellon

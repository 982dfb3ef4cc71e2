#include "views/table_views.hpp"
#include "views/shortcut_keys.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {

Html renderWorkspaceHeader(const ViewContext& context) {
  const WorkspaceViewModel& vm = context.vm;
  const std::string_view currentSort = sortKeyText(vm.sort());
  Html html;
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
      .open("div", {{"class", "right-actions"}})
      .element("label", {{"for", "sort-select"}}, vm.tt("sort"))
      .open("select", {{"id", "sort-select"},
                       {"data-on-change", "setSort"},
                       Attr::boolean("disabled", vm.view() != ViewId::tasks)});
  for (const SelectOption& option : vm.sortOptions()) {
    html.element("option",
                 {{"value", option.value}, Attr::boolean("selected", option.value == currentSort)},
                 option.label);
  }
  html.close("select").close("div").close("div");
  return html;
}

}  // namespace tessellon

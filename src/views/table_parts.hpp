#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "views/html.hpp"
#include "views/regions.hpp"
#include "views/row_keys.hpp"
#include "workspace/view_id.hpp"

namespace tessellon {

class WorkspaceViewModel;

// What sets the task pane and the note pane apart; the rest of their frame is the same.
struct TablePane {
  std::string_view region;
  ViewId view;
  std::string_view tableId;
  std::span<const std::string_view> columnKeys;  // catalogue keys; the last is the action column
  std::string_view emptyKey;                     // the empty state's message
};

// The pane (displayed only while its view is current) holding the scrolling table with its
// header row and `rows` as its body, and the empty state below when there are no rows.
Html renderTablePaneFrame(const ViewContext& context, const TablePane& pane, const Html& rows,
                          bool empty);

// The pane with one row per record, in order, each under its own key.
template <typename Record>
Html renderTablePane(const ViewContext& context, const TablePane& pane,
                     const std::vector<std::reference_wrapper<const Record>>& records,
                     Html (*renderRow)(const ViewContext&, const Record&, std::string_view)) {
  RowKeys keys;
  Html rows;
  for (const Record& record : records)
    rows.append(renderRow(context, record, keys.next(record.id)));
  return renderTablePaneFrame(context, pane, rows, records.empty());
}

// The text, or the placeholder for a blank one.
std::string shownOrPlaceholder(const WorkspaceViewModel& vm, std::string_view text);

// A row's data-args: the record's id, for every control inside the row.
std::string rowArgs(std::string_view id);

}  // namespace tessellon

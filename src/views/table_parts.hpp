#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "localisation/message_catalogue.hpp"
#include "views/html.hpp"
#include "views/regions.hpp"
#include "workspace/view_id.hpp"

namespace tessellon {

struct Task;
class WorkspaceViewModel;

// What sets the task pane and the note pane apart; the rest of their frame is the same.
struct TablePane {
  std::string_view region;
  ViewId view;
  std::string_view tableId;
  std::string_view rowsId;  // the table body, whose rows travel on their own
  std::span<const MessageKey> columnKeys;  // the last is the action column
  MessageKey emptyKey;                     // the empty state's message
  Html (*above)(const ViewContext&) = nullptr;  // what stands above the table, if anything
};

// The pane (displayed only while its view is current) holding the scrolling table with its
// header row and an empty body for its rows, and the empty state below when there are no rows.
Html renderTablePane(const ViewContext& context, const TablePane& pane, bool empty);

// The text, or the placeholder for a blank one.
std::string shownOrPlaceholder(const WorkspaceViewModel& vm, std::string_view text);

// The text, or the placeholder for a blank one, with what the search found in it marked.
Html searchMarked(const WorkspaceViewModel& vm, std::string_view text);
// A digest of where the search marks these texts: 0 when it marks none of them.
std::uint64_t searchMarksDigest(const WorkspaceViewModel& vm,
                                std::initializer_list<std::string_view> texts);

// A row's button that asks the assistant for the task's next step; it waits while the assistant
// is busy, by the page-wide flag, so that a busy change sends no rows. The row keyed `key` is in
// `list` ("tasks" or "day"); a later row of a shared id names its record by its occurrence there.
// Its short text says nothing of the task, so its accessible name carries the task's title.
Html nextStepButton(const WorkspaceViewModel& vm, const Task& task, std::string_view key,
                    std::string_view list);

// A row's data-args: the record's id, for every control inside the row.
std::string rowArgs(std::string_view id);

}  // namespace tessellon

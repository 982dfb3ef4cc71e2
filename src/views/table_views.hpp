#pragma once

#include <memory>
#include <string_view>

#include "records/records.hpp"
#include "views/regions.hpp"

namespace tessellon {

// The workspace panel's header and its two table panes. Each pane is a region of its own.
Html renderWorkspaceHeader(const ViewContext& context);
// Inside the header, a region of its own: the search field and what it finds of the other kind.
Html renderSearchBox(const ViewContext& context);
Html renderTaskPane(const ViewContext& context);
Html renderNotePane(const ViewContext& context);

// One body row each, from nothing but the record, the context and the row's key: the row carries
// the record's id once, in data-args, for every control inside it.
Html renderTaskRow(const ViewContext& context, const Task& task, std::string_view key);
Html renderNoteRow(const ViewContext& context, const Note& note, std::string_view key);

// The two tables' bodies, row by row.
std::unique_ptr<RowSet> taskRows(const ViewContext& context);
std::unique_ptr<RowSet> noteRows(const ViewContext& context);

}  // namespace tessellon

#pragma once

#include <cstddef>
#include <string_view>

#include "records/records.hpp"
#include "records/workspace_storage.hpp"

namespace tessellon {

// Counts over all tasks and notes, whatever the filters.
struct OverviewStats {
  std::size_t total = 0;
  std::size_t open = 0;
  std::size_t overdue = 0;
  std::size_t notes = 0;
};

// `today` is an IsoDate; a task due today is not overdue.
OverviewStats computeOverviewStats(const WorkspaceData& data, std::string_view today);

}  // namespace tessellon

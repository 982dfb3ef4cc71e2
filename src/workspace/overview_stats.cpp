/*
 * Counts notes and tasks in one pass, with overdue tasks a subset of the open ones.
 */
#include "workspace/overview_stats.hpp"

#include "records/priority_status.hpp"

namespace tessellon {

OverviewStats computeOverviewStats(const WorkspaceData& data, std::string_view today) {
  OverviewStats stats;
  stats.total = data.tasks.size();
  stats.notes = data.notes.size();
  for (const Task& task : data.tasks) {
    if (!isOpenStatus(task.status)) continue;
    ++stats.open;
    // ISO dates sort as text: 2027-01-14 is before 2027-01-15. An empty date would sort before
    // both, hence the check.
    if (!task.dueDate.empty() && task.dueDate < today) ++stats.overdue;
  }
  return stats;
}

}  // namespace tessellon

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/records.hpp"
#include "workspace/collation.hpp"
#include "workspace/search_index.hpp"

namespace tessellon {

// An empty field sets no condition. Dates are IsoDate texts; both bounds are inclusive. Every
// field has an initializer, so designated initializers may name only some.
struct TaskFilters {
  std::string taskPriority{};
  std::string taskStatus{};
  std::string taskStartDate{};
  std::string taskEndDate{};
  std::string taskTag{};
  std::string noteTag{};

  bool operator==(const TaskFilters&) const = default;
};

enum class SortKey { dueDateAsc, dueDateDesc, priorityHigh, priorityLow, updatedDesc, titleAsc };

std::string_view sortKeyText(SortKey key);
std::optional<SortKey> parseSortKey(std::string_view text);

// Derived lists refer to the records of the held lists, which outlive them: every change of a
// held list makes its derived lists be built again.
using TaskRefs = std::vector<std::reference_wrapper<const Task>>;
using NoteRefs = std::vector<std::reference_wrapper<const Note>>;

bool meetsFilters(const Task& task, const TaskFilters& filters);

// Positions in the held task list, in order.
using TaskOrder = std::vector<std::size_t>;

// Every task's position, in a stable order under the sort key. It stays while the tasks, the
// sort and the language do: a search key or a filter then walks it instead of sorting again.
TaskOrder sortedTaskOrder(const std::vector<Task>& tasks, SortKey sort, const Collation& collation);

// The tasks that meet the filters and the search, in `order` (sortedTaskOrder's for `tasks`).
TaskRefs queryTasks(const std::vector<Task>& tasks, const TaskOrder& order,
                    const TaskFilters& filters, const TextSearch& search = {});

// In stored order, only those tagged `tag` unless it is empty, and that the search keeps.
NoteRefs notesTagged(const std::vector<Note>& notes, std::string_view tag,
                     const TextSearch& search = {});

// The order of one day's tasks: open before done, then higher priority, then title, then stored
// order (the caller sorts stably).
bool comesEarlierInDay(const Task& a, const Task& b, const Collation& collation);

}  // namespace tessellon

/*
 * Turns the stored tasks and notes into filtered lists of references, without copying a record.
 * Sorting and filtering tasks are separate steps: sortedTaskOrder makes a list of positions, and
 * queryTasks walks it, keeping the tasks that pass both the filters and the search. Each sort is
 * stable and starts from the stored order, so tasks that tie stay as stored. Sort keys are
 * converted to and from text through one table.
 */
#include "workspace/task_query.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>

#include "records/iso_date.hpp"
#include "records/priority_status.hpp"

namespace tessellon {
namespace {

constexpr std::array<std::pair<SortKey, std::string_view>, 6> kSortKeys{{
    {SortKey::dueDateAsc, "dueDateAsc"},
    {SortKey::dueDateDesc, "dueDateDesc"},
    {SortKey::priorityHigh, "priorityHigh"},
    {SortKey::priorityLow, "priorityLow"},
    {SortKey::updatedDesc, "updatedDesc"},
    {SortKey::titleAsc, "titleAsc"},
}};

// Compares ISO date texts, whose text order is date order. Without bounds even an undated task
// passes; with either bound it fails: from 2024-03-01 on, a task due that very day is kept, one
// without a date is not.
bool within(std::string_view due, std::string_view start, std::string_view end) {
  if (start.empty() && end.empty()) return true;
  if (due.empty()) return false;
  return (start.empty() || due >= start) && (end.empty() || due <= end);
}

template <typename Before>
void sortStably(TaskOrder& order, const std::vector<Task>& tasks, Before before) {
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return before(tasks[a], tasks[b]); });
}

// Dated tasks first in either direction; undated ones are equal among themselves.
template <typename DateBefore>
void sortByDueDate(TaskOrder& order, const std::vector<Task>& tasks, DateBefore dateBefore) {
  sortStably(order, tasks, [&](const Task& a, const Task& b) {
    // Settles each pair with a missing date here, so dateBefore sees only real dates; otherwise
    // the empty text would come first when ascending. Two undated tasks give false both ways, as a
    // strict ordering must.
    if (a.dueDate.empty() || b.dueDate.empty()) return !a.dueDate.empty() && b.dueDate.empty();
    return dateBefore(a.dueDate, b.dueDate);
  });
}

// Each text is read as an instant once; a text naming none sorts after every instant.
void sortByUpdatedLatestFirst(TaskOrder& order, const std::vector<Task>& tasks) {
  std::vector<std::pair<std::int64_t, std::size_t>> keyed;
  keyed.reserve(order.size());
  for (const std::size_t position : order) {
    keyed.emplace_back(
        parseInstantMs(tasks[position].updatedAt).value_or(std::numeric_limits<std::int64_t>::min()),
        position);
  }
  // Instants 5, none and 9 at positions 0, 1 and 2 give the order 2, 0, 1; equal instants keep the
  // order they came in.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].second;
}

}  // namespace

// Each enumerator has its row in the table; a value outside the enumeration reads as the first
// row, dueDateAsc.
std::string_view sortKeyText(SortKey key) {
  for (const auto& [value, text] : kSortKeys) {
    if (value == key) return text;
  }
  return kSortKeys.front().second;
}

std::optional<SortKey> parseSortKey(std::string_view text) {
  for (const auto& [value, name] : kSortKeys) {
    if (name == text) return value;
  }
  return std::nullopt;
}

// The conditions must all hold, and text is matched exactly, letter case included; noteTag is not
// consulted.
bool meetsFilters(const Task& task, const TaskFilters& filters) {
  return (filters.taskPriority.empty() || task.priority == filters.taskPriority) &&
         (filters.taskStatus.empty() || task.status == filters.taskStatus) &&
         (filters.taskTag.empty() || task.tag == filters.taskTag) &&
         within(task.dueDate, filters.taskStartDate, filters.taskEndDate);
}

TaskOrder sortedTaskOrder(const std::vector<Task>& tasks, SortKey sort,
                          const Collation& collation) {
  TaskOrder order(tasks.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  switch (sort) {
    case SortKey::dueDateAsc:
      sortByDueDate(order, tasks, std::less<std::string_view>{});
      break;
    case SortKey::dueDateDesc:
      sortByDueDate(order, tasks, std::greater<std::string_view>{});
      break;
    case SortKey::priorityHigh:
      sortStably(order, tasks, [](const Task& a, const Task& b) {
        return priorityWeight(a.priority) > priorityWeight(b.priority);
      });
      break;
    case SortKey::priorityLow:
      sortStably(order, tasks, [](const Task& a, const Task& b) {
        return priorityWeight(a.priority) < priorityWeight(b.priority);
      });
      break;
    case SortKey::updatedDesc:
      sortByUpdatedLatestFirst(order, tasks);
      break;
    case SortKey::titleAsc:
      sortStably(order, tasks,
                 [&](const Task& a, const Task& b) { return collation.less(a.title, b.title); });
      break;
  }
  return order;
}

// A stable order of all the tasks, walked, keeps the tasks in the order a stable sort of those
// kept would give them.
TaskRefs queryTasks(const std::vector<Task>& tasks, const TaskOrder& order,
                    const TaskFilters& filters, const TextSearch& search) {
  TaskRefs kept;
  kept.reserve(tasks.size());
  for (const std::size_t position : order) {
    // The search is asked by position in the stored list, not by place in the order, so the order
    // must have been made for these same tasks.
    if (meetsFilters(tasks[position], filters) && search.keeps(position)) {
      kept.emplace_back(tasks[position]);
    }
  }
  return kept;
}

NoteRefs notesTagged(const std::vector<Note>& notes, std::string_view tag,
                     const TextSearch& search) {
  NoteRefs kept;
  kept.reserve(notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if ((tag.empty() || notes[i].tag == tag) && search.keeps(i)) kept.emplace_back(notes[i]);
  }
  return kept;
}

bool comesEarlierInDay(const Task& a, const Task& b, const Collation& collation) {
  const bool aOpen = isOpenStatus(a.status);
  // When just one of the two is open it comes first, even against a higher priority.
  if (aOpen != isOpenStatus(b.status)) return aOpen;
  const int aWeight = priorityWeight(a.priority);
  const int bWeight = priorityWeight(b.priority);
  if (aWeight != bWeight) return aWeight > bWeight;
  return collation.less(a.title, b.title);
}

}  // namespace tessellon

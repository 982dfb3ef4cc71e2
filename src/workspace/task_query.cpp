#include "workspace/task_query.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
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

bool within(std::string_view due, std::string_view start, std::string_view end) {
  if (start.empty() && end.empty()) return true;
  if (due.empty()) return false;
  return (start.empty() || due >= start) && (end.empty() || due <= end);
}

template <typename Before>
void sortStably(TaskRefs& tasks, Before before) {
  std::stable_sort(tasks.begin(), tasks.end(),
                   [&](const Task& a, const Task& b) { return before(a, b); });
}

// Dated tasks first in either direction; undated ones are equal among themselves.
template <typename DateBefore>
void sortByDueDate(TaskRefs& tasks, DateBefore dateBefore) {
  sortStably(tasks, [&](const Task& a, const Task& b) {
    if (a.dueDate.empty() || b.dueDate.empty()) return !a.dueDate.empty() && b.dueDate.empty();
    return dateBefore(a.dueDate, b.dueDate);
  });
}

// Each text is read as an instant once; a text naming none sorts after every instant.
void sortByUpdatedLatestFirst(TaskRefs& tasks) {
  std::vector<std::pair<std::int64_t, std::reference_wrapper<const Task>>> keyed;
  keyed.reserve(tasks.size());
  for (const Task& task : tasks) {
    keyed.emplace_back(
        parseInstantMs(task.updatedAt).value_or(std::numeric_limits<std::int64_t>::min()), task);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) tasks[i] = keyed[i].second;
}

}  // namespace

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

bool meetsFilters(const Task& task, const TaskFilters& filters) {
  return (filters.taskPriority.empty() || task.priority == filters.taskPriority) &&
         (filters.taskStatus.empty() || task.status == filters.taskStatus) &&
         (filters.taskTag.empty() || task.tag == filters.taskTag) &&
         within(task.dueDate, filters.taskStartDate, filters.taskEndDate);
}

TaskRefs queryTasks(const std::vector<Task>& tasks, const TaskFilters& filters, SortKey sort,
                    const Collation& collation, const TextSearch& search) {
  TaskRefs kept;
  kept.reserve(tasks.size());
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    if (meetsFilters(tasks[i], filters) && search.keeps(i)) kept.emplace_back(tasks[i]);
  }
  switch (sort) {
    case SortKey::dueDateAsc:
      sortByDueDate(kept, std::less<std::string_view>{});
      break;
    case SortKey::dueDateDesc:
      sortByDueDate(kept, std::greater<std::string_view>{});
      break;
    case SortKey::priorityHigh:
      sortStably(kept, [](const Task& a, const Task& b) {
        return priorityWeight(a.priority) > priorityWeight(b.priority);
      });
      break;
    case SortKey::priorityLow:
      sortStably(kept, [](const Task& a, const Task& b) {
        return priorityWeight(a.priority) < priorityWeight(b.priority);
      });
      break;
    case SortKey::updatedDesc:
      sortByUpdatedLatestFirst(kept);
      break;
    case SortKey::titleAsc:
      sortStably(kept,
                 [&](const Task& a, const Task& b) { return collation.less(a.title, b.title); });
      break;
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
  if (aOpen != isOpenStatus(b.status)) return aOpen;
  const int aWeight = priorityWeight(a.priority);
  const int bWeight = priorityWeight(b.priority);
  if (aWeight != bWeight) return aWeight > bWeight;
  return collation.less(a.title, b.title);
}

}  // namespace tessellon

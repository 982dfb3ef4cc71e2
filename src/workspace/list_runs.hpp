#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tessellon {

// One run of a list that a change replaced: `count` records from `at` in the list as it stands,
// and the records the run held on the other side of the change. Only the run is kept, so that a
// change costs the records it touched, not the length of the list.
template <typename Record>
struct ListRun {
  std::size_t at = 0;
  std::size_t count = 0;
  std::vector<Record> other{};
};

// Puts the run's other side into the list and keeps the side it takes out: swapping again goes
// back. False, changing nothing, when the run lies beyond the list.
template <typename Record>
bool swapRun(std::vector<Record>& records, ListRun<Record>& run) {
  if (run.at > records.size() || run.count > records.size() - run.at) return false;
  const auto first = records.begin() + static_cast<std::ptrdiff_t>(run.at);
  const auto last = first + static_cast<std::ptrdiff_t>(run.count);
  std::vector<Record> taken(std::make_move_iterator(first), std::make_move_iterator(last));
  const auto gap = records.erase(first, last);
  records.insert(gap, std::make_move_iterator(run.other.begin()),
                 std::make_move_iterator(run.other.end()));
  run.count = run.other.size();
  run.other = std::move(taken);
  return true;
}

// Replaces the run of `count` records from `at` by what `edit` makes of a copy of them.
template <typename Record, typename Edit>
ListRun<Record> editRun(std::vector<Record>& records, std::size_t at, std::size_t count,
                        Edit edit) {
  const auto first = records.begin() + static_cast<std::ptrdiff_t>(at);
  std::vector<Record> edited(first, first + static_cast<std::ptrdiff_t>(count));
  edit(edited);
  ListRun<Record> run{.at = at, .count = count, .other = std::move(edited)};
  swapRun(records, run);
  return run;
}

// From the first to the last record with the id (records may share one), as a run to edit.
template <typename Record, typename Edit>
std::optional<ListRun<Record>> editRunOfId(std::vector<Record>& records, std::string_view id,
                                           Edit edit) {
  const auto hasId = [&](const Record& record) { return record.id == id; };
  const auto first = std::find_if(records.begin(), records.end(), hasId);
  if (first == records.end()) return std::nullopt;
  const auto last = std::find_if(records.rbegin(), records.rend(), hasId).base();
  return editRun(records, static_cast<std::size_t>(first - records.begin()),
                 static_cast<std::size_t>(last - first), edit);
}

// Each record with the id changed by `change`.
template <typename Record, typename Change>
std::optional<ListRun<Record>> changeEachById(std::vector<Record>& records, std::string_view id,
                                              Change change) {
  return editRunOfId(records, id, [&](std::vector<Record>& run) {
    for (Record& record : run) {
      if (record.id == id) change(record);
    }
  });
}

template <typename Record>
std::optional<ListRun<Record>> eraseById(std::vector<Record>& records, std::string_view id) {
  return editRunOfId(records, id, [&](std::vector<Record>& run) {
    std::erase_if(run, [&](const Record& record) { return record.id == id; });
  });
}

template <typename Record>
ListRun<Record> insertAtHead(std::vector<Record>& records, Record record) {
  return editRun(records, 0, 0, [&](std::vector<Record>& run) { run.push_back(std::move(record)); });
}

// The whole list: the replaced records are kept, not copied.
template <typename Record>
ListRun<Record> replaceAll(std::vector<Record>& records, std::vector<Record> replacement) {
  ListRun<Record> run{.at = 0, .count = records.size(), .other = std::move(replacement)};
  swapRun(records, run);
  return run;
}

}  // namespace tessellon

/*
 * Keeps undo and redo as two stacks of changes, each holding the records on the other side of its
 * change. Undo and redo are the same swap in opposite directions: the latest change of one stack
 * is exchanged with the workspace and moves to the other. The changes must be swapped in strict
 * reverse order, since each run's position fits only the list its neighbours leave behind.
 */
#include "workspace/change_history.hpp"

#include <utility>

#include "records/record_fields.hpp"

namespace tessellon {
namespace {

// An estimate for the byte limit: the records' own size plus the length of their text fields, not
// the spare capacity.
template <typename Record>
std::size_t heldBytes(const ListRun<Record>& run) {
  std::size_t bytes = run.other.size() * sizeof(Record);
  for (const Record& record : run.other) {
    for (const auto& field : RecordKind<Record>::fields) bytes += (record.*field.member).size();
  }
  return bytes;
}

std::size_t heldBytes(const Change& change) {
  return heldBytes(change.tasks) + heldBytes(change.notes);
}

bool swapChange(WorkspaceData& data, Change& change) {
  if (!swapRun(data.tasks, change.tasks)) return false;
  if (swapRun(data.notes, change.notes)) return true;
  swapRun(data.tasks, change.tasks);  // the tasks as they were: no half change
  return false;
}

}  // namespace

void ChangeHistory::record(Change change) {
  // The undone changes describe lists that this new change has just altered.
  undone_.clear();
  doneBytes_ += heldBytes(change);
  done_.push_back(std::move(change));
  while (done_.size() > limit_ || (done_.size() > 1 && doneBytes_ > byteLimit_)) {
    doneBytes_ -= heldBytes(done_.front());
    done_.pop_front();
  }
}

std::optional<ChangeLabel> ChangeHistory::undo(WorkspaceData& data) {
  return swapLatest(done_, undone_, data);
}

std::optional<ChangeLabel> ChangeHistory::redo(WorkspaceData& data) {
  return swapLatest(undone_, done_, data);
}

std::optional<ChangeLabel> ChangeHistory::swapLatest(std::deque<Change>& from,
                                                     std::deque<Change>& to, WorkspaceData& data) {
  if (from.empty()) return std::nullopt;
  Change change = std::move(from.back());
  from.pop_back();
  // Taken off before the swap, while the change still holds the records that were counted; only
  // done_ is counted.
  if (&from == &done_) doneBytes_ -= heldBytes(change);
  if (!swapChange(data, change)) {
    // One misfit means the workspace moved on outside the history, so the positions in the other
    // changes can't be relied on either.
    done_.clear();
    undone_.clear();
    doneBytes_ = 0;
    return std::nullopt;
  }
  // A swap changes what the change holds: the other side of it.
  if (&to == &done_) doneBytes_ += heldBytes(change);
  to.push_back(std::move(change));
  return to.back().label;
}

}  // namespace tessellon

#include "workspace/change_history.hpp"

#include <utility>

namespace tessellon {
namespace {

bool swapChange(WorkspaceData& data, Change& change) {
  if (!swapRun(data.tasks, change.tasks)) return false;
  if (swapRun(data.notes, change.notes)) return true;
  swapRun(data.tasks, change.tasks);  // the tasks as they were: no half change
  return false;
}

}  // namespace

void ChangeHistory::record(Change change) {
  undone_.clear();
  done_.push_back(std::move(change));
  while (done_.size() > limit_) done_.pop_front();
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
  if (!swapChange(data, change)) {
    done_.clear();
    undone_.clear();
    return std::nullopt;
  }
  to.push_back(std::move(change));
  return to.back().label;
}

}  // namespace tessellon

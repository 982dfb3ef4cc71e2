#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "records/workspace_storage.hpp"
#include "workspace/change_label.hpp"
#include "workspace/list_runs.hpp"

namespace tessellon {

// A change of the tasks and notes as the runs of each list it replaced; a list it left alone has
// an empty run.
struct Change {
  ChangeLabel label;
  ListRun<Task> tasks{};
  ListRun<Note> notes{};
};

// The changes of this session that can be undone and redone, newest last. It keeps the runs of
// records each change replaced, so it is only right about a workspace that changes through it.
class ChangeHistory {
 public:
  static constexpr std::size_t kDefaultLimit = 100;
  // An import holds the whole workspace it replaced: some ten of 10,000 tasks fit, not a hundred.
  static constexpr std::size_t kDefaultByteLimit = std::size_t{64} << 20;
  explicit ChangeHistory(std::size_t limit = kDefaultLimit,
                         std::size_t byteLimit = kDefaultByteLimit)
      : limit_(limit), byteLimit_(byteLimit) {}

  // A change just made to the workspace. What was undone can no longer be redone, and the oldest
  // changes beyond the limits are forgotten; the latest is kept however large.
  void record(Change change);

  const ChangeLabel* nextUndo() const { return done_.empty() ? nullptr : &done_.back().label; }
  const ChangeLabel* nextRedo() const { return undone_.empty() ? nullptr : &undone_.back().label; }

  // Puts back what the latest change replaced and gives its label; nothing when there is nothing
  // to undo. A workspace that no longer fits the change is left alone and the history forgotten.
  std::optional<ChangeLabel> undo(WorkspaceData& data);
  std::optional<ChangeLabel> redo(WorkspaceData& data);

 private:
  // Swaps the latest change of `from` into the workspace and hands it to `to`.
  std::optional<ChangeLabel> swapLatest(std::deque<Change>& from, std::deque<Change>& to,
                                        WorkspaceData& data);

  std::size_t limit_;
  std::size_t byteLimit_;
  std::size_t doneBytes_ = 0;  // what the records of done_ hold
  std::deque<Change> done_;
  std::deque<Change> undone_;
};

}  // namespace tessellon

#pragma once

#include <optional>
#include <string>

#include "localisation/message_catalogue.hpp"

namespace tessellon {

// What a change of the tasks and notes did, as the Undo and Redo buttons and the notice name it.
enum class ChangeKind {
  addTask,
  editTask,
  completeTask,
  reopenTask,
  deleteTask,
  addNote,
  editNote,
  deleteNote,
  importBackup,
  restoreSnapshot,
};

struct ChangeLabel {
  ChangeKind kind = ChangeKind::editTask;
  std::string title{};  // of the record it changed; empty for a change of the whole workspace

  bool operator==(const ChangeLabel&) const = default;
};

// The change in a few words, as "delete 'Buy milk'", in the language.
std::string describeChange(std::string_view language, const ChangeLabel& label);

// The notice's words after a change the user may not have meant (a delete, a change of the whole
// workspace); nothing after the others, which show their outcome in place.
std::optional<std::string> changeNoticeText(std::string_view language, const ChangeLabel& label);

}  // namespace tessellon

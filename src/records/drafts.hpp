#pragma once

#include <string>

#include "records/priority_status.hpp"

namespace tessellon {

// The task editor's fields, held exactly as typed; trimmed only when saved.
struct TaskDraft {
  std::string title{};
  std::string tag{};
  std::string priority{priorityWord(kDefaultPriority)};
  std::string status{statusWord(kDefaultStatus)};
  std::string dueDate{};  // IsoDate or empty
  std::string description{};

  bool operator==(const TaskDraft&) const = default;
};

// The note editor's and the note viewer's fields, held exactly as typed.
struct NoteDraft {
  std::string title{};
  std::string tag{};
  std::string content{};

  bool operator==(const NoteDraft&) const = default;
};

}  // namespace tessellon

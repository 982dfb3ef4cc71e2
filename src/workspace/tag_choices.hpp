#pragma once

#include <string>
#include <vector>

#include "records/workspace_storage.hpp"
#include "workspace/collation.hpp"

namespace tessellon {

// The distinct non-empty tags of all tasks and of all notes, each list collated. Tags that differ
// in any character, letter case included, are distinct.
struct TagChoices {
  std::vector<std::string> task;
  std::vector<std::string> note;

  bool operator==(const TagChoices&) const = default;
};

TagChoices collectTagChoices(const WorkspaceData& data, const Collation& collation);

}  // namespace tessellon

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "workspace/snapshots.hpp"

namespace tessellon {

// One earlier version's task titles, as the History dialog previews them.
struct SnapshotPreview {
  enum class State { reading, shown, unreadable };
  std::string name;
  State state = State::reading;
  std::vector<std::string> titles{};  // the first few
  std::size_t moreTitles = 0;         // how many more the snapshot holds

  bool operator==(const SnapshotPreview&) const = default;
};

// The History dialog: the earlier versions kept, newest first, and the one previewed.
struct SnapshotDialog {
  std::vector<StoredSnapshot> snapshots{};
  bool unreadable = false;  // the folder could not be listed
  std::optional<SnapshotPreview> preview{};

  bool operator==(const SnapshotDialog&) const = default;
};

}  // namespace tessellon

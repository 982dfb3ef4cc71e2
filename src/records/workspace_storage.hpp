#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.hpp"
#include "platform/key_value_store.hpp"
#include "platform/random.hpp"
#include "records/record_text_cache.hpp"
#include "records/records.hpp"
#include "records/workspace_journal.hpp"

namespace tessellon {

struct WorkspaceData {
  std::vector<Task> tasks{};
  std::vector<Note> notes{};

  bool operator==(const WorkspaceData&) const = default;
};

struct LoadedWorkspace {
  WorkspaceData data;
  bool unreadable = false;
  // Read from the legacy entries, which stay as they were.
  bool migrated = false;
};

// Reads the workspace entry with the changes of its journal, or migrates the legacy "tasks" and
// "notes" entries into a new workspace entry when there is none. Never fails: what cannot be used
// gives empty lists.
LoadedWorkspace loadWorkspace(KeyValueStore& store, const Clock& clock, Random& random);

// Writes the whole workspace entry.
Result<void> saveWorkspace(KeyValueStore& store, const WorkspaceData& data);

// The compact JSON text of the workspace entry.
std::string workspaceJson(const WorkspaceData& data);

// Load and save for the program's lifetime: an entry that was unreadable when loaded is copied
// aside before the first save replaces it.
class WorkspaceStorage {
 public:
  WorkspaceStorage(KeyValueStore& store, const Clock& clock, Random& random);

  LoadedWorkspace load();
  Result<void> save(const WorkspaceData& data);
  // The entry's records as texts, for a write elsewhere; an error when the unreadable entry it is
  // to replace could not be set aside first.
  Result<WorkspaceEntryParts> entryParts(const WorkspaceData& data);
  // Where the unreadable entry's text was kept when the last call set it aside; told once.
  std::optional<std::string> takeSetAsideKey() { return std::exchange(setAsideKey_, std::nullopt); }

 private:
  KeyValueStore& store_;
  const Clock& clock_;
  Random& random_;
  bool unreadable_ = false;
  std::optional<std::string> setAsideKey_;
  RecordTextCache<Task> taskTexts_;
  RecordTextCache<Note> noteTexts_;
};

}  // namespace tessellon

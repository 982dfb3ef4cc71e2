#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/key_value_store.hpp"
#include "platform/random.hpp"
#include "records/record_text_cache.hpp"
#include "records/records.hpp"

namespace tessellon {

struct WorkspaceData {
  std::vector<Task> tasks{};
  std::vector<Note> notes{};

  bool operator==(const WorkspaceData&) const = default;
};

struct LoadedWorkspace {
  WorkspaceData data;
  bool unreadable = false;
};

// Reads the workspace entry, or migrates the legacy "tasks" and "notes" entries into a new
// workspace entry when there is none. Never fails: what cannot be used gives empty lists.
LoadedWorkspace loadWorkspace(KeyValueStore& store, const Clock& clock, Random& random);

// Writes the whole workspace entry.
Result<void> saveWorkspace(KeyValueStore& store, const WorkspaceData& data);

// The compact JSON text of the workspace entry.
std::string workspaceJson(const WorkspaceData& data);

// The workspace entry as the texts of its records: cheap to take, joined where it is written.
struct WorkspaceEntryParts {
  std::vector<RecordText> tasks;
  std::vector<RecordText> notes;

  std::string join() const;
};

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

 private:
  KeyValueStore& store_;
  const Clock& clock_;
  Random& random_;
  bool unreadable_ = false;
  RecordTextCache<Task> taskTexts_;
  RecordTextCache<Note> noteTexts_;
};

}  // namespace tessellon

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/lifetime.hpp"
#include "records/settings_storage.hpp"
#include "records/workspace_storage.hpp"
#include "workspace/outside_ports.hpp"

namespace tessellon {

// The view-model's store: loads the workspace and the settings once, writes them back, and words
// a failed save. The workspace entry, large and written whole, is written away from the UI thread
// on a connection of its own: at most one write per turn of the loop, always of the latest
// state, one after another. Settings are small and written at once; a key the credential store
// refused is written again by the next save of settings or as soon as the store becomes
// reachable.
class WorkspacePersistence {
 public:
  // `saveFailed` runs on the UI thread after a save that did not happen.
  WorkspacePersistence(OutsidePorts ports, std::function<void()> saveFailed);
  // Writes what is still pending and waits for it, so that closing loses nothing.
  ~WorkspacePersistence();
  WorkspacePersistence(const WorkspacePersistence&) = delete;
  WorkspacePersistence& operator=(const WorkspacePersistence&) = delete;

  struct Loaded {
    WorkspaceData data;
    Settings settings;
  };
  Loaded load();

  // Once, right after the first drawing: both entries in their loaded form, except one that was
  // unreadable, and nothing at all on a store that could not be read.
  void start(const WorkspaceData& data, const Settings& settings);
  // Writes `data` as it is on a later turn of the loop; it must outlive this object.
  void saveWorkspace(const WorkspaceData& data);
  // A failure has been reported through `saveFailed` already. `settings` must outlive this
  // object: a key it holds that could not be stored is written once the store is reachable.
  Result<void> saveSettings(const Settings& settings);

  // The status line's text after a failed save.
  std::string failureMessage(std::string_view language) const;

 private:
  class Write;
  void writeLatest();
  void writeFinished(bool written);
  void storePendingKeys();
  std::shared_ptr<KeyValueStore> writerConnection();

  OutsidePorts ports_;
  std::function<void()> saveFailed_;
  WorkspaceStorage workspaceStorage_;
  SettingsStorage settingsStorage_;
  bool workspaceUnreadable_ = false;
  bool settingsUnreadable_ = false;
  const Settings* settings_ = nullptr;  // the settings last saved
  std::shared_ptr<KeyValueStore> writerConnection_;
  const WorkspaceData* unsaved_ = nullptr;  // the state still to write, when there is one
  bool writePosted_ = false;
  std::shared_ptr<Write> inFlight_;
  Lifetime lifetime_;
};

}  // namespace tessellon

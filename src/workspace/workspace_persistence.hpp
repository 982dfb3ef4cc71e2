#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "localisation/message.hpp"
#include "platform/lifetime.hpp"
#include "platform/scheduler.hpp"
#include "records/settings_storage.hpp"
#include "records/snapshot_label.hpp"
#include "records/workspace_storage.hpp"
#include "workspace/outside_ports.hpp"

namespace tessellon {

// What the store has to tell the user.
struct StoreNotice {
  enum class Kind {
    // A save did not happen; the wording depends on what the store allows.
    saveFailed,
    // The stored workspace could not be read and is left as it is for now.
    workspaceUnreadable,
    // Its text was kept under `entry` before the first change replaced it.
    workspaceKeptAside,
    // The earlier version wanted before a change could not be kept, for the reason in `entry`;
    // the change was saved all the same.
    snapshotFailed,
  };
  Kind kind = Kind::saveFailed;
  std::string entry{};
};

// The view-model's store: loads the workspace and the settings once, writes them back, and words
// what the user must know about it. Settings are small and written at once; a key the credential
// store refused is written again by the next save of settings or as soon as the store becomes
// reachable.
//
// The workspace entry is large, so a change is made durable as a small record of what changed,
// appended to the entry's journal on a connection of its own away from the UI thread: at most one
// record per turn of the loop, always up to the latest state, one after another. The entry is
// written whole (which drops its journal) first, once the user has paused, when the journal has
// grown, after a change too large for a record, and when the program closes.
//
// Earlier versions of the workspace are kept as snapshot files by the same writer, before the
// write that replaces them: the state the store held before an import or a restore (when asked),
// before the first change of each day, and what the legacy entries held when they were migrated.
class WorkspacePersistence {
 public:
  // `notify` runs on the UI thread.
  WorkspacePersistence(OutsidePorts ports, std::function<void(const StoreNotice&)> notify);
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
  // unreadable, and nothing at all on a store that cannot be written.
  void start(const WorkspaceData& data, const Settings& settings);
  // Saves `data` as it is on a later turn of the loop; it must outlive this object. With a
  // reason, the workspace as stored until then is kept as a snapshot first.
  void saveWorkspace(const WorkspaceData& data,
                     std::optional<SnapshotReason> keepBefore = std::nullopt);
  // A failure has been reported through `notify` already. `settings` must outlive this object: a
  // key it holds that could not be stored is written once the store is reachable.
  Result<void> saveSettings(const Settings& settings);

  // What the status line says of a notice.
  Message wording(const StoreNotice& notice) const;

 private:
  class Write;
  struct Writer;
  struct SnapshotWanted;
  struct Outcome;
  void queueWrite(const WorkspaceData& data);
  void writeLatest();
  std::optional<SnapshotWanted> takeSnapshotWanted();
  void writeFinished(const Outcome& outcome);
  void foldWhenQuiet();
  void storePendingKeys();
  std::shared_ptr<Writer> writer();

  OutsidePorts ports_;
  std::function<void(const StoreNotice&)> notify_;
  WorkspaceStorage workspaceStorage_;
  SettingsStorage settingsStorage_;
  bool workspaceUnreadable_ = false;
  bool migrated_ = false;  // the first write keeps what the legacy entries held
  std::optional<SnapshotReason> keepBefore_;
  std::string lastDailySnapshotDay_;
  bool changedSinceStart_ = false;
  bool settingsUnreadable_ = false;
  const Settings* settings_ = nullptr;  // the settings last saved
  std::shared_ptr<Writer> writer_;
  const WorkspaceData* latest_ = nullptr;
  bool unsaved_ = false;  // `latest_` holds changes not yet handed to the writer
  bool writePosted_ = false;
  bool wholeWanted_ = false;
  bool lastWriteFailed_ = false;
  std::size_t journalled_ = 0;  // changes in the journal as of the last finished write
  std::optional<TimerId> quietTimer_;
  std::shared_ptr<Write> inFlight_;
  Lifetime lifetime_;
};

}  // namespace tessellon

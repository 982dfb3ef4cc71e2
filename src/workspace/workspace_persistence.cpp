#include "workspace/workspace_persistence.hpp"

#include <condition_variable>
#include <mutex>

#include "localisation/message_catalogue.hpp"
#include "platform/scheduler.hpp"
#include "records/store_keys.hpp"

namespace tessellon {

// One write of the workspace entry, shared by the UI thread and the worker that runs it. At exit
// the UI thread either withdraws a write that has not begun or waits for the one that has.
class WorkspacePersistence::Write {
 public:
  Write(WorkspaceEntryParts parts, std::shared_ptr<KeyValueStore> connection)
      : parts_(std::move(parts)), connection_(std::move(connection)) {}

  // On the worker. False when the write was withdrawn before it began.
  bool run() {
    {
      std::lock_guard lock(mutex_);
      if (state_ == State::withdrawn) return false;
      state_ = State::running;
    }
    const bool written = connection_->write(kWorkspaceEntry, parts_.join()).has_value();
    std::lock_guard lock(mutex_);
    written_ = written;
    state_ = State::finished;
    finished_.notify_all();
    return true;
  }

  bool written() const { return written_; }

  // The entry of a write that will now never run, or nothing once the write has finished.
  std::optional<WorkspaceEntryParts> withdrawOrWait() {
    std::unique_lock lock(mutex_);
    if (state_ == State::waiting) {
      state_ = State::withdrawn;
      return std::move(parts_);
    }
    finished_.wait(lock, [&] { return state_ == State::finished; });
    return std::nullopt;
  }

 private:
  enum class State { waiting, running, finished, withdrawn };

  std::mutex mutex_;
  std::condition_variable finished_;
  State state_ = State::waiting;
  bool written_ = false;
  WorkspaceEntryParts parts_;
  std::shared_ptr<KeyValueStore> connection_;
};

WorkspacePersistence::WorkspacePersistence(OutsidePorts ports, std::function<void()> saveFailed)
    : ports_(ports),
      saveFailed_(std::move(saveFailed)),
      workspaceStorage_(ports.store, ports.clock, ports.random),
      settingsStorage_(ports.store, ports.credentials, ports.clock) {
  ports.credentials.whenReachable(lifetime_.guard([this] { storePendingKeys(); }));
}

WorkspacePersistence::~WorkspacePersistence() {
  std::optional<WorkspaceEntryParts> parts;
  if (inFlight_) parts = inFlight_->withdrawOrWait();
  // A later state supersedes the withdrawn one.
  if (unsaved_ != nullptr) {
    auto latest = workspaceStorage_.entryParts(*unsaved_);
    parts = latest ? std::optional(std::move(*latest)) : std::nullopt;
  }
  // Nobody is left to tell of a failure.
  if (parts) (void)writerConnection()->write(kWorkspaceEntry, parts->join());
}

WorkspacePersistence::Loaded WorkspacePersistence::load() {
  LoadedWorkspace workspace = workspaceStorage_.load();
  workspaceUnreadable_ = workspace.unreadable;
  LoadedSettings settings = settingsStorage_.load();
  settingsUnreadable_ = settings.unreadable;
  return {std::move(workspace.data), std::move(settings.settings)};
}

void WorkspacePersistence::start(const WorkspaceData& data, const Settings& settings) {
  // Say so at once: an empty window would make the user believe the data is gone.
  if (!ports_.store.readable()) return saveFailed_();
  if (!workspaceUnreadable_) saveWorkspace(data);
  if (!settingsUnreadable_) (void)saveSettings(settings);
}

void WorkspacePersistence::saveWorkspace(const WorkspaceData& data) {
  // The writer's own connection never saw what this one could not read.
  if (!ports_.store.readable()) return saveFailed_();
  unsaved_ = &data;
  if (writePosted_) return;
  writePosted_ = true;
  // After the command has been drawn, and once for all the changes of this turn.
  ports_.scheduler.post(lifetime_.guard([this] {
    writePosted_ = false;
    writeLatest();
  }));
}

// Starts a write of the latest state unless one is running: its end starts the next.
void WorkspacePersistence::writeLatest() {
  if (inFlight_ || unsaved_ == nullptr) return;
  // The records' texts are taken now; joining them into one text is left to the worker.
  auto parts = workspaceStorage_.entryParts(*std::exchange(unsaved_, nullptr));
  if (!parts) return saveFailed_();
  auto write = std::make_shared<Write>(std::move(*parts), writerConnection());
  inFlight_ = write;
  ports_.scheduler.runInBackground(
      [this, write, alive = lifetime_.token()]() -> std::function<void()> {
        if (!write->run()) return [] {};
        return alive.guard([this, write] { writeFinished(write->written()); });
      });
}

void WorkspacePersistence::writeFinished(bool written) {
  inFlight_.reset();
  if (!written) saveFailed_();
  if (!writePosted_) writeLatest();
}

std::shared_ptr<KeyValueStore> WorkspacePersistence::writerConnection() {
  if (!writerConnection_) writerConnection_ = ports_.store.connectAgain();
  return writerConnection_;
}

Result<void> WorkspacePersistence::saveSettings(const Settings& settings) {
  settings_ = &settings;
  Result<void> saved = settingsStorage_.save(settings);
  if (!saved) saveFailed_();
  return saved;
}

void WorkspacePersistence::storePendingKeys() {
  if (settings_ != nullptr && settingsStorage_.keysPending(*settings_))
    (void)saveSettings(*settings_);
}

std::string WorkspacePersistence::failureMessage(std::string_view language) const {
  if (ports_.store.readable()) return lookupMessage(language, "storageWriteFailed");
  return lookupMessage(language, "storageOpenFailed", {{"location", ports_.store.location()}});
}

}  // namespace tessellon

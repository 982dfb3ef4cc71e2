#include "workspace/workspace_persistence.hpp"

#include <condition_variable>
#include <mutex>

#include "assistant/providers.hpp"
#include "localisation/message_catalogue.hpp"
#include "records/iso_date.hpp"
#include "records/store_keys.hpp"
#include "workspace/snapshots.hpp"

namespace tessellon {
namespace {

using namespace std::chrono_literals;

// The entry is written whole once the user has paused this long, or the journal has grown this
// much: loading replays the journal, and a program that does not know of it reads the entry alone.
constexpr auto kQuietBeforeWholeEntry = 3s;
constexpr std::size_t kMostJournalledChanges = 500;
constexpr std::size_t kMostJournalledBytes = 1 << 20;
// A change whose new records take more than this is written as a whole entry instead.
constexpr std::size_t kLargestJournalRecord = 256 * 1024;

std::string utcDate(std::int64_t instantMs) { return isoTimestamp(instantMs).substr(0, 10); }

}  // namespace

// A snapshot the next write keeps before it writes: of what the store holds, or, for a
// migration, of what it writes (the legacy entries' records, which stay where they are).
struct WorkspacePersistence::SnapshotWanted {
  SnapshotReason reason;
  std::int64_t atMs;
  bool ofWritten = false;
};

// The writer's connection and what the store holds: touched only by the one write under way.
struct WorkspacePersistence::Writer {
  std::shared_ptr<KeyValueStore> connection;
  SnapshotFolder* snapshots = nullptr;
  // The journal's base: empty until the entry has been written whole by this program.
  std::string base;
  WorkspaceEntryParts stored;
  std::size_t journalled = 0;
  std::size_t journalledBytes = 0;
  std::optional<std::string> snapshotFailure;

  // The way back from an import or a restore is kept before the store changes; a day's snapshot
  // after, so that the day's first change is on disk as soon as any other.
  bool save(WorkspaceEntryParts parts, bool whole, const std::optional<SnapshotWanted>& snapshot) {
    snapshotFailure.reset();
    if (!snapshot) return write(std::move(parts), whole);
    const WorkspaceEntryParts kept = snapshot->ofWritten ? parts : stored;
    const bool first = snapshot->reason != SnapshotReason::daily;
    if (first) keep(*snapshot, kept);
    const bool written = write(std::move(parts), whole);
    if (!first) keep(*snapshot, kept);
    return written;
  }

  bool write(WorkspaceEntryParts parts, bool whole) {
    if (!whole && !base.empty()) {
      Splice splice = journalRecord(stored, parts, kLargestJournalRecord);
      if (splice.kind == JournalChange::none) return true;
      if (splice.kind == JournalChange::record) {
        if (!connection->appendChange(kWorkspaceEntry, base, splice.record)) return false;
        stored = std::move(parts);
        ++journalled;
        journalledBytes += splice.record.size();
        return true;
      }
    }
    const std::vector<std::string_view> text = parts.pieces();
    if (!connection->write(kWorkspaceEntry, text)) return false;
    base = journalBase(text);
    stored = std::move(parts);
    journalled = 0;
    journalledBytes = 0;
    return true;
  }

  // A workspace with nothing in it is nothing to go back to.
  void keep(const SnapshotWanted& snapshot, const WorkspaceEntryParts& kept) {
    if (kept.tasks.empty() && kept.notes.empty()) return;
    auto written = keepSnapshot(*snapshots, snapshot.reason, kept, snapshot.atMs);
    if (!written) snapshotFailure = written.error().message;
  }
};

struct WorkspacePersistence::Outcome {
  bool written = false;
  std::size_t journalled = 0;
  std::size_t journalledBytes = 0;
  std::optional<std::string> snapshotFailure;
};

// One write, shared by the UI thread and the worker that runs it. At exit the UI thread either
// withdraws a write that has not begun or waits for the one that has.
class WorkspacePersistence::Write {
 public:
  Write(WorkspaceEntryParts parts, bool whole, std::optional<SnapshotWanted> snapshot,
        std::shared_ptr<Writer> writer)
      : parts_(std::move(parts)),
        whole_(whole),
        snapshot_(snapshot),
        writer_(std::move(writer)) {}

  // On the worker. False when the write was withdrawn before it began.
  bool run() {
    {
      std::lock_guard lock(mutex_);
      if (state_ == State::withdrawn) return false;
      state_ = State::running;
    }
    const bool written = writer_->save(std::move(parts_), whole_, snapshot_);
    std::lock_guard lock(mutex_);
    outcome_ = {written, writer_->journalled, writer_->journalledBytes, writer_->snapshotFailure};
    state_ = State::finished;
    finished_.notify_all();
    return true;
  }

  const Outcome& outcome() const { return outcome_; }

  // True when the write was withdrawn and will never run; otherwise waits for it to finish.
  bool withdrawOrWait() {
    std::unique_lock lock(mutex_);
    if (state_ == State::waiting) {
      state_ = State::withdrawn;
      return true;
    }
    finished_.wait(lock, [&] { return state_ == State::finished; });
    return false;
  }

 private:
  enum class State { waiting, running, finished, withdrawn };

  std::mutex mutex_;
  std::condition_variable finished_;
  State state_ = State::waiting;
  Outcome outcome_;
  WorkspaceEntryParts parts_;
  bool whole_;
  std::optional<SnapshotWanted> snapshot_;
  std::shared_ptr<Writer> writer_;
};

WorkspacePersistence::WorkspacePersistence(OutsidePorts ports,
                                           std::function<void(const StoreNotice&)> notify)
    : ports_(ports),
      notify_(std::move(notify)),
      workspaceStorage_(ports.store, ports.clock, ports.random),
      settingsStorage_(ports.store, ports.credentials, providerIds(), ports.clock) {
  ports.credentials.whenReachable(lifetime_.guard([this] { storePendingKeys(); }));
}

WorkspacePersistence::~WorkspacePersistence() {
  if (quietTimer_) ports_.scheduler.cancel(*quietTimer_);
  bool pending = unsaved_ || lastWriteFailed_;
  if (inFlight_ && inFlight_->withdrawOrWait()) pending = true;
  if (!ports_.store.writable()) return;
  // Nobody is left to tell of a failure.
  if (pending && latest_ != nullptr) {
    if (auto parts = workspaceStorage_.entryParts(*latest_)) {
      (void)writer()->save(std::move(*parts), true, takeSnapshotWanted());
    }
    return;
  }
  // Whole, so that a program that does not know of the journal finds every change.
  if (writer_ && writer_->journalled > 0) (void)writer_->save(writer_->stored, true, {});
}

WorkspacePersistence::Loaded WorkspacePersistence::load() {
  LoadedWorkspace workspace = workspaceStorage_.load();
  workspaceUnreadable_ = workspace.unreadable;
  migrated_ = workspace.migrated;
  if (auto snapshots = listSnapshots(ports_.snapshots)) {
    const auto daily = std::ranges::find(*snapshots, SnapshotReason::daily,
                                         [](const StoredSnapshot& s) { return s.label.reason; });
    if (daily != snapshots->end()) lastDailySnapshotDay_ = utcDate(daily->label.takenAtMs);
  }
  LoadedSettings settings = settingsStorage_.load();
  settingsUnreadable_ = settings.unreadable;
  return {std::move(workspace.data), std::move(settings.settings)};
}

void WorkspacePersistence::start(const WorkspaceData& data, const Settings& settings) {
  // Say so at once: an empty window would make the user believe the data is gone.
  if (!ports_.store.writable()) return notify_({});
  if (workspaceUnreadable_) notify_({.kind = StoreNotice::Kind::workspaceUnreadable});
  // The first write of a run is whole: what was loaded, with its journal folded in.
  if (!workspaceUnreadable_) queueWrite(data);
  if (!settingsUnreadable_) (void)saveSettings(settings);
}

void WorkspacePersistence::saveWorkspace(const WorkspaceData& data,
                                         std::optional<SnapshotReason> keepBefore) {
  changedSinceStart_ = true;
  if (keepBefore) keepBefore_ = keepBefore;
  queueWrite(data);
}

void WorkspacePersistence::queueWrite(const WorkspaceData& data) {
  if (!ports_.store.writable()) return notify_({});
  latest_ = &data;
  unsaved_ = true;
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
  if (inFlight_ || latest_ == nullptr || (!unsaved_ && !wholeWanted_)) return;
  // The records' texts are taken now; the rest is left to the worker.
  auto parts = workspaceStorage_.entryParts(*latest_);
  if (auto keptUnder = workspaceStorage_.takeSetAsideKey()) {
    notify_({.kind = StoreNotice::Kind::workspaceKeptAside, .entry = std::move(*keptUnder)});
  }
  if (!parts) return notify_({});
  std::optional<SnapshotWanted> snapshot;
  if (std::exchange(unsaved_, false)) snapshot = takeSnapshotWanted();
  auto write = std::make_shared<Write>(std::move(*parts), std::exchange(wholeWanted_, false),
                                       snapshot, writer());
  inFlight_ = write;
  ports_.scheduler.runInBackground(
      [this, write, alive = lifetime_.token()](const StopRequest&) -> std::function<void()> {
        if (!write->run()) return [] {};
        return alive.guard([this, write] { writeFinished(write->outcome()); });
      });
}

// What the write about to start keeps first. The first change of a day keeps the day before; an
// import or a restore that is that first change keeps it already.
std::optional<WorkspacePersistence::SnapshotWanted> WorkspacePersistence::takeSnapshotWanted() {
  const std::int64_t now = ports_.clock.nowMs();
  if (std::exchange(migrated_, false)) {
    return SnapshotWanted{SnapshotReason::beforeMigration, now, true};
  }
  if (!changedSinceStart_) return std::nullopt;
  const std::string today = utcDate(now);
  const bool firstOfDay = std::exchange(lastDailySnapshotDay_, today) != today;
  if (auto reason = std::exchange(keepBefore_, std::nullopt)) return SnapshotWanted{*reason, now};
  if (firstOfDay) return SnapshotWanted{SnapshotReason::daily, now};
  return std::nullopt;
}

void WorkspacePersistence::writeFinished(const Outcome& outcome) {
  inFlight_.reset();
  lastWriteFailed_ = !outcome.written;
  if (!outcome.written) notify_({});
  if (outcome.snapshotFailure) {
    notify_({.kind = StoreNotice::Kind::snapshotFailed, .entry = *outcome.snapshotFailure});
  }
  journalled_ = outcome.journalled;
  if (journalled_ >= kMostJournalledChanges || outcome.journalledBytes >= kMostJournalledBytes) {
    wholeWanted_ = true;
  } else {
    foldWhenQuiet();
  }
  if (!writePosted_) writeLatest();
}

// Restarted by every change, so the whole entry is written in a pause rather than between keys.
void WorkspacePersistence::foldWhenQuiet() {
  if (quietTimer_) ports_.scheduler.cancel(*std::exchange(quietTimer_, std::nullopt));
  if (journalled_ == 0) return;
  quietTimer_ = ports_.scheduler.startOneShot(kQuietBeforeWholeEntry, [this] {
    quietTimer_.reset();
    if (journalled_ == 0) return;
    wholeWanted_ = true;
    writeLatest();
  });
}

std::shared_ptr<WorkspacePersistence::Writer> WorkspacePersistence::writer() {
  if (!writer_) {
    writer_ = std::make_shared<Writer>();
    writer_->connection = ports_.store.connectAgain();
    writer_->snapshots = &ports_.snapshots;
  }
  return writer_;
}

Result<void> WorkspacePersistence::saveSettings(const Settings& settings) {
  settings_ = &settings;
  Result<void> saved = settingsStorage_.save(settings);
  if (!saved) notify_({});
  return saved;
}

void WorkspacePersistence::storePendingKeys() {
  if (settings_ != nullptr && settingsStorage_.keysPending(*settings_))
    (void)saveSettings(*settings_);
}

Message WorkspacePersistence::wording(const StoreNotice& notice) const {
  std::vector<MessageArgument> where{{"location", ports_.store.location()}};
  switch (notice.kind) {
    case StoreNotice::Kind::workspaceUnreadable:
      return {"storageWorkspaceUnreadable", std::move(where)};
    case StoreNotice::Kind::workspaceKeptAside:
      where.push_back({"entry", notice.entry});
      return {"storageWorkspaceKeptAside", std::move(where)};
    case StoreNotice::Kind::snapshotFailed:
      return {"snapshotFailed", {{"reason", notice.entry}}};
    case StoreNotice::Kind::saveFailed:
      break;
  }
  switch (ports_.store.access()) {
    case StoreAccess::readWrite:
      return {"storageWriteFailed"};
    case StoreAccess::readOnly:
      return {"storageReadOnly", std::move(where)};
    case StoreAccess::foreign:
      return {"storageForeign", std::move(where)};
    case StoreAccess::unreadable:
      break;
  }
  return {"storageOpenFailed", std::move(where)};
}

}  // namespace tessellon

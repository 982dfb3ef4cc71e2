/*
 * Lists the stored snapshots in a dialog, previews one and restores one. The dialog's state is a
 * single optional value: each step copies it, alters the copy and assigns it back, so observers
 * are told through one field. Preview and restore accept only names in the open dialog's list, and
 * both read the file through the same background step. A preview ends in the dialog, while a
 * restore asks first and then goes through replaceWorkspace, which records, announces and saves
 * the change.
 */
#include "localisation/language_values.hpp"
#include "platform/locale_services.hpp"
#include "platform/snapshot_folder.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

// Enough titles to recognise a version by; the count says how many more there are.
constexpr std::size_t kPreviewTitles = 30;

}  // namespace

std::string WorkspaceViewModel::snapshotsLocation() const {
  return ports_.snapshots.location().string();
}

std::string WorkspaceViewModel::snapshotTime(const StoredSnapshot& snapshot) const {
  return snapshotTimeIn(settings_.language, snapshot);
}

// Takes the language as an argument so that restoreSnapshot can write the time in languages other
// than the current one.
std::string WorkspaceViewModel::snapshotTimeIn(std::string_view language,
                                               const StoredSnapshot& snapshot) const {
  const std::string_view locale = uiLocale(language);
  return ports_.locale.formatNumericDate(locale, snapshot.label.takenAtMs) + " " +
         ports_.locale.formatTime(locale, snapshot.label.takenAtMs);
}

void WorkspaceViewModel::openSnapshotDialog() {
  SnapshotDialog dialog;
  if (auto listed = listSnapshots(ports_.snapshots)) {
    dialog.snapshots = std::move(*listed);
  } else {
    // The dialog opens even when the listing fails; the flag tells that case from a folder with no
    // snapshots.
    dialog.unreadable = true;
  }
  assign(snapshotDialog_, std::optional(std::move(dialog)), field::snapshotDialog);
}

void WorkspaceViewModel::closeSnapshotDialog() {
  assign(snapshotDialog_, std::optional<SnapshotDialog>(), field::snapshotDialog);
}

// The pointer leads into the open dialog's list, so it is valid only until snapshotDialog_ is next
// assigned. Null also means that no dialog is open.
const StoredSnapshot* WorkspaceViewModel::listedSnapshot(std::string_view name) const {
  if (!snapshotDialog_) return nullptr;
  for (const StoredSnapshot& snapshot : snapshotDialog_->snapshots) {
    if (snapshot.name == name) return &snapshot;
  }
  return nullptr;
}

// A snapshot is read and parsed away from the UI thread: it is as large as the workspace.
void WorkspaceViewModel::readSnapshot(const std::string& name,
                                      std::function<void(Result<BackupContent>&)> then) {
  // The work captures the ports it uses and a guarded callback, not this, so nothing in it touches
  // the view-model while the file is read.
  ports_.scheduler.runInBackground(
      [name, &folder = ports_.snapshots, &clock = ports_.clock, &random = ports_.random,
       then =
           lifetime_.guard(std::move(then))](const StopRequest&) mutable -> std::function<void()> {
        // A Result has to hold something from the start; this placeholder error is replaced on
        // both paths below, by the parsed content or by the read error.
        auto reading = std::make_shared<Result<BackupContent>>(Error{ErrorOrigin::file});
        if (auto text = folder.read(name)) {
          *reading = readBackup(*text, clock, random, providerIds());
        } else {
          *reading = text.error();
        }
        return [then, reading]() mutable { then(*reading); };
      });
}

void WorkspaceViewModel::previewSnapshot(std::string_view name) {
  if (listedSnapshot(name) == nullptr) return;
  SnapshotDialog dialog = *snapshotDialog_;
  // Set before the read begins: showPreview compares this name with the reply's and drops a reply
  // that no longer fits.
  dialog.preview = SnapshotPreview{.name = std::string(name)};
  assign(snapshotDialog_, std::optional(std::move(dialog)), field::snapshotDialog);
  readSnapshot(std::string(name), [this, name = std::string(name)](Result<BackupContent>& reading) {
    showPreview(name, reading);
  });
}

void WorkspaceViewModel::showPreview(const std::string& name,
                                     const Result<BackupContent>& reading) {
  // Closed meanwhile, or another one asked for.
  if (!snapshotDialog_ || !snapshotDialog_->preview || snapshotDialog_->preview->name != name) {
    return;
  }
  SnapshotDialog dialog = *snapshotDialog_;
  SnapshotPreview& preview = *dialog.preview;
  if (!reading) {
    preview.state = SnapshotPreview::State::unreadable;
  } else {
    const std::vector<Task>& tasks = reading->data.tasks;
    preview.state = SnapshotPreview::State::shown;
    for (std::size_t i = 0; i < tasks.size() && i < kPreviewTitles; ++i) {
      preview.titles.push_back(tasks[i].title);
    }
    preview.moreTitles = tasks.size() - preview.titles.size();
  }
  assign(snapshotDialog_, std::optional(std::move(dialog)), field::snapshotDialog);
}

void WorkspaceViewModel::restoreSnapshot(std::string_view name) {
  const StoredSnapshot* snapshot = listedSnapshot(name);
  if (snapshot == nullptr) return;
  // Both: the status line that reports the restore follows a later language switch.
  EachLanguage when{snapshotTimeIn("en", *snapshot), snapshotTimeIn("zh", *snapshot)};
  confirm(tt("confirmRestoreSnapshot", {{"when", snapshotTime(*snapshot)}}), "restoreSnapshot",
          lifetime_.guard([this, name = snapshot->name, when](bool confirmed) {
            if (!confirmed) return;
            // The file is read only after the user agrees, and the content goes to installSnapshot
            // whether or not it could be read.
            readSnapshot(name, [this, when](Result<BackupContent>& reading) {
              installSnapshot(reading, when);
            });
          }));
}

// Tasks and notes only: a snapshot holds no settings. One change that Undo takes back, and what
// was there is kept as a snapshot first.
void WorkspaceViewModel::installSnapshot(Result<BackupContent>& reading,
                                         const EachLanguage& when) {
  // On failure the tasks, the notes and the dialog all stay as they are; only the status line
  // changes.
  if (!reading) {
    return setAiStatus(Message("snapshotUnreadable", {{"reason", reading.error().message}}));
  }
  // The restoreSnapshot kind is what makes replaceWorkspace ask for a snapshot of the present
  // state; another kind would save without that reason.
  replaceWorkspace(std::move(reading->data), {ChangeKind::restoreSnapshot});
  closeSnapshotDialog();
  setAiStatus(Message("snapshotRestored", {{"when", when}}));
}

}  // namespace tessellon

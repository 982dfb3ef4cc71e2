// The view-model's history of changes to the tasks and notes, and the notice at the foot of the
// window that offers the way back after a change the user may not have meant.
#include <chrono>

#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

// Long enough to read a folder's path, or what was deleted, and reach the button.
constexpr std::chrono::milliseconds kNoticeDuration{8000};

}  // namespace

void WorkspaceViewModel::changeTasks(ChangeLabel label, ListRun<Task> run) {
  recordChange({.label = std::move(label), .tasks = std::move(run)});
  tasksChanged();
}

void WorkspaceViewModel::changeNotes(ChangeLabel label, ListRun<Note> run) {
  recordChange({.label = std::move(label), .notes = std::move(run)});
  notesChanged();
}

void WorkspaceViewModel::replaceWorkspace(WorkspaceData data, ChangeLabel label) {
  // What an import or a restore replaces is also kept as a snapshot, beyond this session.
  std::optional<SnapshotReason> keepBefore;
  if (label.kind == ChangeKind::importBackup) keepBefore = SnapshotReason::beforeImport;
  if (label.kind == ChangeKind::restoreSnapshot) keepBefore = SnapshotReason::beforeRestore;
  recordChange({.label = std::move(label),
                .tasks = replaceAll(data_.tasks, std::move(data.tasks)),
                .notes = replaceAll(data_.notes, std::move(data.notes))});
  changed(field::tasks | field::notes);
  syncNoteViewer();
  persistence_.saveWorkspace(data_, keepBefore);
}

// A change worth a notice gets one; any other takes away the notice of an earlier change, whose
// Undo would now undo this one.
void WorkspaceViewModel::recordChange(Change change) {
  if (changeNoticeText(settings_.language, change.label)) {
    showNotice(ChangeNotice{change.label});
  } else if (shownNotice<ChangeNotice>(notice_)) {
    dismissNotice();
  }
  history_.record(std::move(change));
  changed(field::history);
}

bool WorkspaceViewModel::dialogOpen() const {
  return taskModalOpen_ || noteModalOpen_ || noteViewerOpen_ || filterModalOpen_;
}

const ChangeLabel* WorkspaceViewModel::nextUndo() const {
  return dialogOpen() ? nullptr : history_.nextUndo();
}

const ChangeLabel* WorkspaceViewModel::nextRedo() const {
  return dialogOpen() ? nullptr : history_.nextRedo();
}

void WorkspaceViewModel::undo() {
  if (nextUndo() != nullptr) undoneOrRedone(history_.undo(data_));
}

void WorkspaceViewModel::redo() {
  if (nextRedo() != nullptr) undoneOrRedone(history_.redo(data_));
}

// Either list may have changed; the records are back as they were and are saved as any change.
void WorkspaceViewModel::undoneOrRedone(const std::optional<ChangeLabel>& label) {
  changed(field::history);
  if (shownNotice<ChangeNotice>(notice_)) dismissNotice();
  if (!label) return;
  changed(field::tasks | field::notes);
  syncNoteViewer();
  saveWorkspace();
}

// ---- The notice ----

void WorkspaceViewModel::showNotice(Notice notice) {
  assign(notice_, std::optional(std::move(notice)), field::notice);
  if (noticeTimer_) ports_.scheduler.cancel(*noticeTimer_);
  noticeTimer_ = ports_.scheduler.startOneShot(kNoticeDuration, [this] {
    noticeTimer_.reset();
    dismissNotice();
  });
}

void WorkspaceViewModel::dismissNotice() {
  if (noticeTimer_) ports_.scheduler.cancel(*std::exchange(noticeTimer_, std::nullopt));
  assign(notice_, std::optional<Notice>(), field::notice);
}

}  // namespace tessellon

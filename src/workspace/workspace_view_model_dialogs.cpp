// The view-model's dialogs: opening and closing the editors and the note viewer, their drafts,
// saving them, copying a note and the short feedback line of the note dialogs.
#include <chrono>

#include "platform/clock.hpp"
#include "platform/ui_effects.hpp"
#include "records/field_rules.hpp"
#include "records/identifiers.hpp"
#include "records/iso_date.hpp"
#include "records/trim.hpp"
#include "workspace/list_runs.hpp"
#include "workspace/note_copy_text.hpp"
#include "workspace/records_by_id.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

constexpr std::chrono::milliseconds kFeedbackDuration{2200};

// The record's fields as the draft holds them once saved, stamped with the instant.
template <typename Draft, typename Record>
void saveDraftInto(Record& record, const Draft& draft, const std::string& instant) {
  applyDraft(record, draft);
  record.updatedAt = instant;
}

template <typename Record>
Record freshRecord(const OutsidePorts& ports, const std::string& instant) {
  return {.id = freshIdentifier(RecordKind<Record>::idPrefix, ports.clock, ports.random),
          .createdAt = instant};
}

}  // namespace

// ---- Dialogs and drafts ----

void WorkspaceViewModel::setTaskModalOpen(bool open) {
  assign(taskModalOpen_, open, field::taskModalOpen);
}

void WorkspaceViewModel::setNoteModalOpen(bool open) {
  assign(noteModalOpen_, open, field::noteModalOpen);
  clearFeedbackWhenNoteDialogsClosed();
}

void WorkspaceViewModel::setFilterModalOpen(bool open) {
  assign(filterModalOpen_, open, field::filterModalOpen);
}

void WorkspaceViewModel::setTaskDraft(TaskDraft draft) {
  assign(taskDraft_, std::move(draft), field::taskDraft);
}

void WorkspaceViewModel::setNoteDraft(NoteDraft draft) {
  assign(noteDraft_, std::move(draft), field::noteDraft);
}

void WorkspaceViewModel::setNoteViewerDraft(NoteDraft draft) {
  assign(noteViewerDraft_, std::move(draft), field::noteViewerDraft);
}

// ---- Editors ----

void WorkspaceViewModel::handleAddByView() {
  switch (view_) {
    case ViewId::notes:
      openNoteModal();
      break;
    case ViewId::calendar:
      openTaskModalForDate(selectedCalendarDate_);
      break;
    case ViewId::tasks:
      openTaskModal();
      break;
  }
}

void WorkspaceViewModel::openTaskModal(std::optional<std::string> id) {
  const Task* task = id ? findTask(*id) : nullptr;
  assign(editingTaskId_, task ? std::optional<std::string>(task->id) : std::nullopt,
         field::editingTaskId);
  setTaskDraft(task ? draftOf(*task) : TaskDraft{});
  setTaskModalOpen(true);
}

void WorkspaceViewModel::openTaskModalForDate(std::string_view date) {
  if (date.empty()) return;
  assign(editingTaskId_, std::optional<std::string>{}, field::editingTaskId);
  TaskDraft draft;
  draft.dueDate = date;
  setTaskDraft(std::move(draft));
  setTaskModalOpen(true);
}

void WorkspaceViewModel::openNoteModal(std::optional<std::string> id) {
  const Note* note = id ? findNote(*id) : nullptr;
  assign(editingNoteId_, note ? std::optional<std::string>(note->id) : std::nullopt,
         field::editingNoteId);
  setNoteDraft(note ? draftOf(*note) : NoteDraft{});
  clearFeedback();
  setNoteModalOpen(true);
}

// ---- The note viewer ----

void WorkspaceViewModel::openNoteViewer(std::string_view id, NoteViewerMode mode) {
  const Note* note = findNote(id);
  if (note == nullptr) return;
  setNoteViewerDraft(draftOf(*note));
  assign(noteViewerMode_, mode, field::noteViewerMode);
  setViewingNote(note->id);
  clearFeedback();
  assign(noteViewerOpen_, true, field::noteViewerOpen);
}

void WorkspaceViewModel::closeNoteViewer() {
  assign(noteViewerOpen_, false, field::noteViewerOpen);
  setViewingNote(std::nullopt);
  clearFeedback();
}

void WorkspaceViewModel::switchNoteViewerMode(NoteViewerMode mode) {
  const Note* note = viewingNoteId_ ? findNote(*viewingNoteId_) : nullptr;
  if (note == nullptr) return;
  // Unsaved edits are dropped without a question.
  setNoteViewerDraft(draftOf(*note));
  assign(noteViewerMode_, mode, field::noteViewerMode);
  clearFeedback();
}

void WorkspaceViewModel::setViewingNote(std::optional<std::string> id) {
  viewingNoteId_ = std::move(id);
  syncNoteViewer();
}

// A viewer in read mode shows the stored note; a viewer whose note is gone closes.
void WorkspaceViewModel::syncNoteViewer() {
  if (!viewingNoteId_) return;
  const Note* note = findNote(*viewingNoteId_);
  if (note == nullptr) {
    viewingNoteId_.reset();
    assign(noteViewerOpen_, false, field::noteViewerOpen);
    clearFeedbackWhenNoteDialogsClosed();
    return;
  }
  if (noteViewerMode_ == NoteViewerMode::read) setNoteViewerDraft(draftOf(*note));
}

// ---- Saving ----

// A save belongs to the editor it was pressed in: a second press that arrives after the first
// closed it (a double click) must not add the record again.
Result<void> WorkspaceViewModel::saveTaskDraft() {
  if (!taskModalOpen_) return Error{ErrorOrigin::command, "the task editor is not open"};
  if (trimText(taskDraft_.title).empty()) return refuseInput("requiredTaskTitle");
  if (editingTaskId_) {
    const std::string instant = isoTimestamp(ports_.clock.nowMs());
    const auto fill = [&](Task& task) { saveDraftInto(task, taskDraft_, instant); };
    if (auto run = changeEachById(data_.tasks, *editingTaskId_, fill)) {
      changeTasks({ChangeKind::editTask, findTask(*editingTaskId_)->title}, std::move(*run));
    }
  } else {
    addNewTask(taskDraft_);
  }
  setTaskModalOpen(false);
  return {};
}

// At the head of the list, as the draft holds it once saved.
void WorkspaceViewModel::addNewTask(const TaskDraft& draft) {
  const std::string instant = isoTimestamp(ports_.clock.nowMs());
  auto task = freshRecord<Task>(ports_, instant);
  saveDraftInto(task, draft, instant);
  ChangeLabel label{ChangeKind::addTask, task.title};
  changeTasks(std::move(label), insertAtHead(data_.tasks, std::move(task)));
}

Result<void> WorkspaceViewModel::saveNoteDraft() {
  if (!noteModalOpen_) return Error{ErrorOrigin::command, "the note editor is not open"};
  if (trimText(noteDraft_.title).empty()) return refuseInput("requiredNoteTitle");
  const std::string instant = isoTimestamp(ports_.clock.nowMs());
  if (editingNoteId_) {
    const auto apply = [&](Note& note) { saveDraftInto(note, noteDraft_, instant); };
    if (auto run = changeEachById(data_.notes, *editingNoteId_, apply)) {
      changeNotes({ChangeKind::editNote, findNote(*editingNoteId_)->title}, std::move(*run));
    }
  } else {
    auto note = freshRecord<Note>(ports_, instant);
    saveDraftInto(note, noteDraft_, instant);
    ChangeLabel label{ChangeKind::addNote, note.title};
    changeNotes(std::move(label), insertAtHead(data_.notes, std::move(note)));
  }
  setNoteModalOpen(false);
  return {};
}

Result<void> WorkspaceViewModel::saveNoteViewerDraft() {
  // While a note is viewed it is in the list: the viewer closes when it leaves.
  if (!viewingNoteId_ || findNote(*viewingNoteId_) == nullptr) {
    return Error{ErrorOrigin::command, "no note is open in the viewer"};
  }
  // Its Save exists only in edit mode, which the first of two quick presses leaves.
  if (noteViewerMode_ != NoteViewerMode::edit) {
    return Error{ErrorOrigin::command, "the note viewer is not in edit mode"};
  }
  if (trimText(noteViewerDraft_.title).empty()) return refuseInput("requiredNoteTitle");
  const std::string instant = isoTimestamp(ports_.clock.nowMs());
  auto run = changeEachById(data_.notes, *viewingNoteId_,
                            [&](Note& note) { saveDraftInto(note, noteViewerDraft_, instant); });
  changeNotes({ChangeKind::editNote, findNote(*viewingNoteId_)->title}, std::move(*run));
  assign(noteViewerMode_, NoteViewerMode::read, field::noteViewerMode);
  syncNoteViewer();
  showFeedback("noteSaved");
  return {};
}

Error WorkspaceViewModel::refuseInput(MessageKey messageKey) {
  std::string message = tt(messageKey);
  alert(message);
  return {ErrorOrigin::input, std::move(message)};
}

// ---- Copying ----

void WorkspaceViewModel::copyNoteDraft() { copyNote(noteDraft_); }

void WorkspaceViewModel::copyNoteFromViewer() { copyNote(noteViewerDraft_); }

// The page tries the clipboard and then a hidden field's copy; an error means both failed.
void WorkspaceViewModel::copyNote(const NoteDraft& note) {
  if (isBlankNote(note)) {
    showFeedback("noteNothingToCopy");
    return;
  }
  ports_.effects.copyText(noteCopyText(note, settings_.language),
                          lifetime_.guard([this](Result<void> copied) {
                            showFeedback(copied ? MessageKey("copySuccess") : MessageKey("copyFailed"));
                          }));
}

// ---- The feedback line ----

void WorkspaceViewModel::showFeedback(MessageKey key) {
  assign(noteActionStatus_, Message(key).in(language()), field::noteActionStatus);
  if (feedbackTimer_) ports_.scheduler.cancel(*feedbackTimer_);
  feedbackTimer_ = ports_.scheduler.startOneShot(kFeedbackDuration, [this] {
    feedbackTimer_.reset();
    clearFeedback();
  });
}

// The timer keeps running; it will find the line empty.
void WorkspaceViewModel::clearFeedback() {
  assign(noteActionStatus_, std::string(), field::noteActionStatus);
}

void WorkspaceViewModel::clearFeedbackWhenNoteDialogsClosed() {
  if (!noteModalOpen_ && !noteViewerOpen_) clearFeedback();
}

}  // namespace tessellon

#include "workspace/workspace_view_model.hpp"

#include <algorithm>
#include <chrono>

#include "assistant/providers.hpp"
#include "localisation/language_values.hpp"
#include "platform/clock.hpp"
#include "platform/ui_effects.hpp"
#include "records/identifiers.hpp"
#include "records/iso_date.hpp"
#include "records/trim.hpp"
#include "workspace/note_copy_text.hpp"
#include "workspace/option_lists.hpp"

namespace tessellon {
namespace {

constexpr std::chrono::milliseconds kFeedbackDuration{2200};
constexpr std::int64_t kDayMs = 86'400'000;
// The date timer wakes at midnight, and at least this often, so that a machine that slept
// through midnight learns the date soon after it wakes.
constexpr std::int64_t kLongestDateWaitMs = 60'000;

std::string utcDateOf(std::int64_t instantMs) { return isoTimestamp(instantMs).substr(0, 10); }

TaskDraft draftOf(const Task& task) {
  return {task.title, task.tag, task.priority, task.status, task.dueDate, task.description};
}

NoteDraft draftOf(const Note& note) { return {note.title, note.tag, note.content}; }

// The note's texts as saved: trimmed, stamped with the instant.
void applyDraft(Note& note, const NoteDraft& draft, const std::string& instant) {
  note.title = trimText(draft.title);
  note.tag = trimText(draft.tag);
  note.content = trimText(draft.content);
  note.updatedAt = instant;
}

// The first record with the id: what an editor or the viewer shows of records sharing it.
template <typename Record>
const Record* findById(const std::vector<Record>& records, std::string_view id) {
  auto found = std::find_if(records.begin(), records.end(),
                            [&](const Record& record) { return record.id == id; });
  return found == records.end() ? nullptr : &*found;
}

// Records may share an id (incoming data keeps it as it is): a command acts on each of them.
template <typename Record, typename Change>
bool changeEachById(std::vector<Record>& records, std::string_view id, Change change) {
  bool found = false;
  for (Record& record : records) {
    if (record.id != id) continue;
    change(record);
    found = true;
  }
  return found;
}

template <typename Record>
bool eraseById(std::vector<Record>& records, std::string_view id) {
  return std::erase_if(records, [&](const Record& record) { return record.id == id; }) > 0;
}

}  // namespace

WorkspaceViewModel::WorkspaceViewModel(WorkspacePorts ports)
    : ports_(ports),
      persistence_(ports, [this] { reportSaveFailure(); }),
      ai_(ports.http, ports.endpoints, *this) {
  WorkspacePersistence::Loaded loaded = persistence_.load();
  data_ = std::move(loaded.data);
  settings_ = std::move(loaded.settings);
  apiKeyInput_ = storedKey(settings_.aiProvider);
  followTheDate();
  // Around the turn of a month the local month and the UTC date may disagree; the month wins.
  calendar_ = localMonthOf(ports_.clock.nowMs());
  selectedCalendarDate_ = keepInMonth(calendar_, today_);
}

WorkspaceViewModel::~WorkspaceViewModel() {
  if (feedbackTimer_) ports_.scheduler.cancel(*feedbackTimer_);
  if (dateTimer_) ports_.scheduler.cancel(*dateTimer_);
}

// Reads today's date from the clock and wakes again at the next midnight. The calendar's month
// and selection stay where the user left them.
void WorkspaceViewModel::followTheDate() {
  const std::int64_t now = ports_.clock.nowMs();
  assign(today_, utcDateOf(now), field::today);
  const std::int64_t intoDay = ((now % kDayMs) + kDayMs) % kDayMs;
  const std::int64_t wait = std::min(kDayMs - intoDay, kLongestDateWaitMs);
  dateTimer_ = ports_.scheduler.startOneShot(std::chrono::milliseconds(wait), [this] {
    dateTimer_.reset();
    followTheDate();
  });
}

void WorkspaceViewModel::start() {
  publishDocument();
  persistence_.start(data_, settings_);
}

void WorkspaceViewModel::publishDocument() {
  ports_.effects.setDocument(std::string(documentLanguage(settings_.language)), tt("appTitle"));
}

std::string WorkspaceViewModel::tt(std::string_view key, const MessageParams& params) const {
  return lookupMessage(settings_.language, key, params);
}

// ---- Derived values ----

Collation WorkspaceViewModel::collation() const {
  return {ports_.locale, uiLocale(settings_.language)};
}

const TaskRefs& WorkspaceViewModel::tasks() const {
  return tasks_.get(revisions_.latest(inputs::tasks),
                    [&] { return queryTasks(data_.tasks, filters_, sort_, collation()); });
}

const NoteRefs& WorkspaceViewModel::notes() const {
  return notes_.get({revisions_.latest(field::notes), filters_.noteTag},
                    [&] { return notesTagged(data_.notes, filters_.noteTag); });
}

const OverviewStats& WorkspaceViewModel::stats() const {
  return stats_.get(revisions_.latest(inputs::stats),
                    [&] { return computeOverviewStats(data_, today_); });
}

const TagChoices& WorkspaceViewModel::tagOptions() const {
  return tagOptions_.get(revisions_.latest(inputs::tagOptions),
                         [&] { return collectTagChoices(data_, collation()); });
}

const std::vector<SelectOption>& WorkspaceViewModel::sortOptions() const {
  return sortOptions_.get(revisions_.latest(inputs::optionLists),
                          [&] { return tessellon::sortOptions(settings_.language); });
}

const std::vector<SelectOption>& WorkspaceViewModel::priorityOptions() const {
  return priorityOptions_.get(revisions_.latest(inputs::optionLists),
                              [&] { return tessellon::priorityOptions(settings_.language); });
}

const std::vector<SelectOption>& WorkspaceViewModel::statusOptions() const {
  return statusOptions_.get(revisions_.latest(inputs::optionLists),
                            [&] { return tessellon::statusOptions(settings_.language); });
}

const std::vector<CalendarCell>& WorkspaceViewModel::calendarCells() const {
  return calendarCells_.get(revisions_.latest(inputs::calendarCells), [&] {
    return buildCalendarCells(calendar_, data_.tasks, today_, collation());
  });
}

const TaskRefs& WorkspaceViewModel::selectedDateTasks() const {
  return selectedDateTasks_.get(revisions_.latest(inputs::selectedDateTasks), [&] {
    return tasksDueOn(data_.tasks, selectedCalendarDate_, collation());
  });
}

const MonthStats& WorkspaceViewModel::calendarMonthStats() const {
  return calendarMonthStats_.get(revisions_.latest(inputs::calendarMonthStats),
                                 [&] { return countMonth(calendar_, data_.tasks); });
}

const std::array<std::string, 7>& WorkspaceViewModel::weekdays() const {
  return weekdays_.get(revisions_.latest(inputs::weekdays),
                       [&] { return weekdayNames(settings_.language); });
}

const std::string& WorkspaceViewModel::monthLabel() const {
  return monthLabel_.get(revisions_.latest(inputs::monthLabel), [&] {
    return ports_.locale.formatMonthYear(uiLocale(settings_.language), calendar_.year,
                                         calendar_.month + 1);
  });
}

DerivedComputations WorkspaceViewModel::derivedComputations() const {
  return {.tasks = tasks_.computations(),
          .notes = notes_.computations(),
          .stats = stats_.computations(),
          .tagOptions = tagOptions_.computations(),
          .optionLists = sortOptions_.computations() + priorityOptions_.computations() +
                         statusOptions_.computations(),
          .calendarCells = calendarCells_.computations(),
          .selectedDateTasks = selectedDateTasks_.computations(),
          .calendarMonthStats = calendarMonthStats_.computations(),
          .weekdays = weekdays_.computations(),
          .monthLabel = monthLabel_.computations()};
}

// ---- Plain setters ----

void WorkspaceViewModel::toggleLanguage() {
  settings_.language = settings_.language == "en" ? "zh" : "en";
  // The placeholder of the output area is in the language too.
  changed(field::language | (aiOutput_ ? 0 : field::aiOutput));
  publishDocument();
  saveSettings();
}

void WorkspaceViewModel::setView(ViewId view) { assign(view_, view, field::view); }

void WorkspaceViewModel::setSort(SortKey sort) { assign(sort_, sort, field::sort); }

void WorkspaceViewModel::setFilters(TaskFilters filters) {
  assign(filters_, std::move(filters), field::filters);
}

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

bool WorkspaceViewModel::saveTaskDraft() {
  std::string title = trimText(taskDraft_.title);
  if (title.empty()) {
    ports_.effects.alert(tt("requiredTaskTitle"));
    return false;
  }
  const std::string instant = isoTimestamp(ports_.clock.nowMs());
  const auto fill = [&](Task& task) {
    task.title = title;
    task.tag = trimText(taskDraft_.tag);
    task.priority = taskDraft_.priority;
    task.status = taskDraft_.status;
    task.dueDate = normaliseDate(taskDraft_.dueDate);
    task.description = trimText(taskDraft_.description);
    task.updatedAt = instant;
  };
  if (editingTaskId_) {
    if (changeEachById(data_.tasks, *editingTaskId_, fill)) tasksChanged();
  } else {
    Task task{.id = freshIdentifier("task", ports_.clock, ports_.random), .createdAt = instant};
    fill(task);
    data_.tasks.insert(data_.tasks.begin(), std::move(task));
    tasksChanged();
  }
  setTaskModalOpen(false);
  return true;
}

bool WorkspaceViewModel::saveNoteDraft() {
  if (trimText(noteDraft_.title).empty()) {
    ports_.effects.alert(tt("requiredNoteTitle"));
    return false;
  }
  const std::string instant = isoTimestamp(ports_.clock.nowMs());
  if (editingNoteId_) {
    const auto apply = [&](Note& note) { applyDraft(note, noteDraft_, instant); };
    if (changeEachById(data_.notes, *editingNoteId_, apply)) notesChanged();
  } else {
    Note note{.id = freshIdentifier("note", ports_.clock, ports_.random), .createdAt = instant};
    applyDraft(note, noteDraft_, instant);
    data_.notes.insert(data_.notes.begin(), std::move(note));
    notesChanged();
  }
  setNoteModalOpen(false);
  return true;
}

bool WorkspaceViewModel::saveNoteViewerDraft() {
  // While a note is viewed it is in the list: the viewer closes when it leaves.
  if (!viewingNoteId_ || findNote(*viewingNoteId_) == nullptr) return false;
  if (trimText(noteViewerDraft_.title).empty()) {
    ports_.effects.alert(tt("requiredNoteTitle"));
    return false;
  }
  const std::string instant = isoTimestamp(ports_.clock.nowMs());
  changeEachById(data_.notes, *viewingNoteId_,
                 [&](Note& note) { applyDraft(note, noteViewerDraft_, instant); });
  notesChanged();
  assign(noteViewerMode_, NoteViewerMode::read, field::noteViewerMode);
  syncNoteViewer();
  showFeedback("noteSaved");
  return true;
}

// ---- Completing and deleting ----

void WorkspaceViewModel::toggleTaskDone(std::string_view id, bool done) {
  const std::string instant = isoTimestamp(ports_.clock.nowMs());
  const bool found = changeEachById(data_.tasks, id, [&](Task& task) {
    if (done) {
      task.status = "Done";
    } else if (task.status == "Done") {
      task.status = "Open";
    }
    task.updatedAt = instant;
  });
  if (found) tasksChanged();
}

void WorkspaceViewModel::deleteTask(std::string_view id) {
  const Task* task = findTask(id);
  if (task == nullptr) return;
  ports_.effects.confirm(tt("confirmDeleteTask", {{"title", task->title}}),
                         whileAlive([this, id = task->id](bool confirmed) {
                           if (confirmed && eraseById(data_.tasks, id)) tasksChanged();
                         }));
}

void WorkspaceViewModel::deleteNote(std::string_view id) {
  const Note* note = findNote(id);
  if (note == nullptr) return;
  ports_.effects.confirm(tt("confirmDeleteNote", {{"title", note->title}}),
                         whileAlive([this, id = note->id](bool confirmed) {
                           if (confirmed && eraseById(data_.notes, id)) notesChanged();
                         }));
}

// ---- Copying ----

void WorkspaceViewModel::copyNoteDraft() { copyNote(noteDraft_); }

void WorkspaceViewModel::copyNoteFromViewer() { copyNote(noteViewerDraft_); }

// The page tries the clipboard and then a hidden field's copy; false means both failed.
void WorkspaceViewModel::copyNote(const NoteDraft& note) {
  if (isBlankNote(note)) {
    showFeedback("noteNothingToCopy");
    return;
  }
  ports_.effects.copyText(noteCopyText(note, settings_.language), whileAlive([this](bool copied) {
                            showFeedback(copied ? "copySuccess" : "copyFailed");
                          }));
}

// ---- The feedback line ----

void WorkspaceViewModel::showFeedback(std::string_view key) {
  assign(noteActionStatus_, tt(key), field::noteActionStatus);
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

// ---- The calendar ----

void WorkspaceViewModel::updateCalendar(int step) {
  assign(calendar_, stepMonth(calendar_, step), field::calendar);
  keepSelectionInMonth();
}

void WorkspaceViewModel::selectCalendarDate(std::string_view date) {
  if (date.empty()) return;
  assign(selectedCalendarDate_, std::string(date), field::selectedCalendarDate);
  keepSelectionInMonth();
}

void WorkspaceViewModel::goToTodayInCalendar() {
  if (const auto month = monthOfDate(today_)) assign(calendar_, *month, field::calendar);
  assign(selectedCalendarDate_, today_, field::selectedCalendarDate);
  keepSelectionInMonth();
}

void WorkspaceViewModel::keepSelectionInMonth() {
  assign(selectedCalendarDate_, keepInMonth(calendar_, selectedCalendarDate_),
         field::selectedCalendarDate);
}

// ---- The lists and the store ----

const Task* WorkspaceViewModel::findTask(std::string_view id) const {
  return findById(data_.tasks, id);
}

const Note* WorkspaceViewModel::findNote(std::string_view id) const {
  return findById(data_.notes, id);
}

// Every change of a held list is written whole; derived values follow through the change mark.
void WorkspaceViewModel::tasksChanged() {
  changed(field::tasks);
  saveWorkspace();
}

void WorkspaceViewModel::notesChanged() {
  changed(field::notes);
  saveWorkspace();
  syncNoteViewer();
}

// The state stays in memory, so the user keeps working and a later save may still succeed.
void WorkspaceViewModel::saveWorkspace() { persistence_.saveWorkspace(data_); }

void WorkspaceViewModel::changed(FieldSet fields) {
  changes_ |= fields;
  revisions_.mark(fields);
  if (changeListener_) changeListener_();
}

FieldSet WorkspaceViewModel::takeChanges() { return std::exchange(changes_, 0); }

// ---- The assistant's settings ----

std::vector<SelectOption> WorkspaceViewModel::providerOptions() const {
  std::vector<SelectOption> options;
  for (const Provider& provider : providers()) {
    options.push_back({std::string(provider.id), tt(provider.labelKey)});
  }
  return options;
}

std::string WorkspaceViewModel::currentProviderLabel() const {
  return providerLabel(settings_.language, settings_.aiProvider);
}

std::string WorkspaceViewModel::aiOutput() const {
  return aiOutput_ ? *aiOutput_ : tt("noAiOutput");
}

void WorkspaceViewModel::setCurrentProvider(std::string provider) {
  settings_.aiProvider = std::move(provider);
  changed(field::aiProvider);
  showStoredKey();
  setAiStatus(tt("providerSwitched", {{"provider", tt(providerLabelKey(settings_.aiProvider))}}));
  saveSettings();
}

void WorkspaceViewModel::setApiKeyInput(std::string text) {
  assign(apiKeyInput_, std::move(text), field::apiKeyInput);
}

void WorkspaceViewModel::saveCurrentApiKey() {
  std::string key = trimText(apiKeyInput_);
  if (key.empty()) {
    ports_.effects.alert(tt("requiredApiKey"));
    return;
  }
  storedKey(settings_.aiProvider) = std::move(key);
  showStoredKey();
  // A key the store refused is kept for this run, but is not reported as saved.
  if (saveSettings()) setAiStatus(tt("apiKeySaved", {{"provider", currentProviderLabel()}}));
}

void WorkspaceViewModel::setAiPrompt(std::string text) {
  assign(aiPrompt_, std::move(text), field::aiPrompt);
}

std::string& WorkspaceViewModel::storedKey(std::string_view provider) {
  return provider == "deepseek" ? settings_.aiKeys.deepseek : settings_.aiKeys.openai;
}

// The key field follows the stored key of the current provider; unsaved typing is dropped.
void WorkspaceViewModel::showStoredKey() { setApiKeyInput(storedKey(settings_.aiProvider)); }

void WorkspaceViewModel::setAiStatus(std::string text) {
  aiStatus_ = std::move(text);
  changed(field::aiStatus);
}

bool WorkspaceViewModel::saveSettings() { return persistence_.saveSettings(settings_); }

void WorkspaceViewModel::reportSaveFailure() {
  setAiStatus(persistence_.failureMessage(settings_.language));
}

}  // namespace tessellon

/*
 * Holds the workspace's state in memory and turns user commands into changes of it, which are
 * marked, announced and, for records and settings, handed to persistence. A command writes its
 * state first and then reaches changed(), often through assign(); that notes the fields for the
 * next redraw, moves their revisions on and runs the listener. The list, calendar and option
 * getters are memos keyed by those revisions, so state written without a mark would leave them
 * stale. One command may reach changed() several times, so the listener can run between its steps.
 */
#include "workspace/workspace_view_model.hpp"

#include <algorithm>

#include "assistant/providers.hpp"
#include "localisation/language_values.hpp"
#include "platform/clock.hpp"
#include "platform/ui_effects.hpp"
#include "records/iso_date.hpp"
#include "records/priority_status.hpp"
#include "records/trim.hpp"
#include "workspace/list_runs.hpp"
#include "workspace/option_lists.hpp"
#include "workspace/records_by_id.hpp"

namespace tessellon {
namespace {

constexpr std::int64_t kDayMs = 86'400'000;
// The date timer wakes at midnight, and at least this often, so that a machine that slept
// through midnight learns the date soon after it wakes.
constexpr std::int64_t kLongestDateWaitMs = 60'000;

// Relies on the timestamp starting with a ten-character date: instant 0 gives "1970-01-01".
std::string utcDateOf(std::int64_t instantMs) { return isoTimestamp(instantMs).substr(0, 10); }

}  // namespace

WorkspaceViewModel::WorkspaceViewModel(WorkspacePorts ports)
    : ports_(ports),
      persistence_(ports, [this](const StoreNotice& notice) { reportStoreNotice(notice); }),
      ai_(ports.http, ports.endpoints, *this) {
  // Loading waits for the constructor's body, when every member exists: the notice callback given
  // to persistence_ writes aiStatus_ and marks revisions_, both declared after it.
  WorkspacePersistence::Loaded loaded = persistence_.load();
  data_ = std::move(loaded.data);
  settings_ = std::move(loaded.settings);
  apiKeyInput_ = settings_.aiKeys.of(settings_.aiProvider);
  // Must come before the selection is set below, which reads today_.
  followTheDate();
  // Around the turn of a month the local month and the UTC date may disagree; the month wins.
  calendar_ = localMonthOf(ports_.clock.nowMs());
  selectedCalendarDate_ = keepInMonth(calendar_, today_);
}

// The date timer's callback holds a bare `this`, so a timer left running would call into a
// destroyed object.
WorkspaceViewModel::~WorkspaceViewModel() {
  if (feedbackTimer_) ports_.scheduler.cancel(*feedbackTimer_);
  if (noticeTimer_) ports_.scheduler.cancel(*noticeTimer_);
  if (dateTimer_) ports_.scheduler.cancel(*dateTimer_);
}

// Reads today's date from the clock and wakes again at the next midnight. The calendar's month
// and selection stay where the user left them.
void WorkspaceViewModel::followTheDate() {
  const std::int64_t now = ports_.clock.nowMs();
  // assign() stays silent while the date is the same, so the wake-ups within a day cause no
  // redraw.
  assign(today_, utcDateOf(now), field::today);
  // The second modulo keeps instants before 1970 in range: for -1 the remainder is -1, and adding
  // a day gives 86,399,999, one millisecond before midnight.
  const std::int64_t intoDay = ((now % kDayMs) + kDayMs) % kDayMs;
  // Between 1 and 60,000 ms, never 0, since intoDay is always less than a day. At 23:59:30 UTC
  // intoDay is 86,370,000, so the wait is 30,000; at noon it is the full 60,000.
  const std::int64_t wait = std::min(kDayMs - intoDay, kLongestDateWaitMs);
  dateTimer_ = ports_.scheduler.startOneShot(std::chrono::milliseconds(wait), [this] {
    // The timer that fired is spent, so its id is forgotten before followTheDate() stores the next
    // one; the destructor then cancels only a pending timer.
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

std::string WorkspaceViewModel::tt(MessageKey key, const MessageParams& params) const {
  return lookupMessage(settings_.language, key, params);
}

void WorkspaceViewModel::confirm(std::string text, MessageKey acceptKey,
                                 std::function<void(bool)> answer) {
  ports_.effects.confirm(std::move(text), {tt(acceptKey), tt("dialogCancel")}, std::move(answer));
}

void WorkspaceViewModel::alert(std::string text) {
  ports_.effects.alert(std::move(text), tt("dialogOk"));
}

// ---- Derived values ----

Collation WorkspaceViewModel::collation() const {
  return {ports_.locale, uiLocale(settings_.language)};
}

template <typename Record>
TextSearch WorkspaceViewModel::textSearch(SearchIndex<Record>& index,
                                          const std::vector<Record>& records,
                                          FieldSet list) const {
  // Returning early leaves the index untouched, so no texts are folded until there is something to
  // search for. The result otherwise points at search_ itself and is meant for immediate use.
  if (search_.empty()) return {};
  return {&search_, index.texts(records, revisions_.latest(list))};
}

const TaskRefs& WorkspaceViewModel::tasks() const {
  // Two memos, one inside the other: the sorted order has its own key, so a change that leaves
  // inputs::taskOrder unmarked filters the order already held instead of sorting again.
  return tasks_.get(revisions_.latest(inputs::tasks), [&] {
    const TaskOrder& order = taskOrder_.get(revisions_.latest(inputs::taskOrder), [&] {
      return sortedTaskOrder(data_.tasks, sort_, collation());
    });
    return queryTasks(data_.tasks, order, filters_, textSearch(taskIndex_, data_.tasks, field::tasks));
  });
}

const NoteRefs& WorkspaceViewModel::notes() const {
  // The key holds the note tag's value rather than field::filters, so changing another filter
  // leaves the key equal and the list is not rebuilt.
  return notes_.get({revisions_.latest(field::notes | field::searchQuery), filters_.noteTag}, [&] {
    return notesTagged(data_.notes, filters_.noteTag, textSearch(noteIndex_, data_.notes, field::notes));
  });
}

bool WorkspaceViewModel::searchKeeps(const Task& task) const {
  // Folds this one task's text on every call instead of going through taskIndex_, so the task need
  // not come from the held list.
  return search_.empty() || search_.matchesFolded(searchTextOf(task));
}

const OverviewStats& WorkspaceViewModel::stats() const {
  // The computation reads today_ as well as the records, so inputs::stats has to cover both, or
  // the figures would stay at yesterday's after midnight.
  return stats_.get(revisions_.latest(inputs::stats),
                    [&] { return computeOverviewStats(data_, today_); });
}

const TagChoices& WorkspaceViewModel::tagOptions() const {
  return tagOptions_.get(revisions_.latest(inputs::tagOptions),
                         [&] { return collectTagChoices(data_, collation()); });
}

const std::vector<SelectOption>& WorkspaceViewModel::sortOptions() const {
  // The call inside is qualified because the bare name would find this member before the free
  // function; the priority and status lists do the same.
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
  // The cells depend on the shown month, the tasks, today and the language's collation. A new
  // input used here must also join inputs::calendarCells.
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
    // calendar_.month counts from 0, so January's 0 is passed on as 1.
    return ports_.locale.formatMonthYear(uiLocale(settings_.language), calendar_.year,
                                         calendar_.month + 1);
  });
}

DerivedComputations WorkspaceViewModel::derivedComputations() const {
  // The inner sort memo, taskOrder_, is not counted here. Reading the three option lists once each
  // adds 3 to optionLists.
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
  // Any value other than "en" switches to "en", so two languages are all this toggle can reach.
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

void WorkspaceViewModel::setSearchQuery(std::string text) {
  // Compared by hand rather than through assign(), because search_ must be rebuilt from the new
  // text before changed() runs the listener, which may read the lists at once.
  if (text == searchQuery_) return;
  searchQuery_ = std::move(text);
  search_ = SearchQuery(searchQuery_);
  changed(field::searchQuery);
}

// ---- Completing and deleting ----

void WorkspaceViewModel::toggleTaskDone(std::string_view id, bool done) {
  // Read once, so that all tasks changed by this call carry the same time.
  const std::string instant = isoTimestamp(ports_.clock.nowMs());
  auto run = changeEachById(data_.tasks, id, [&](Task& task) {
    if (done) {
      task.status = statusWord(TaskStatus::Done);
    } else if (!isOpenStatus(task.status)) {
      // Reopening resets only a status that is not open; a task already open keeps its own status,
      // though updatedAt still moves.
      task.status = statusWord(kDefaultStatus);
    }
    task.updatedAt = instant;
  });
  // No run means no task had the id. This return is what makes it valid to dereference
  // findTask(id) below.
  if (!run) return;
  changeTasks({done ? ChangeKind::completeTask : ChangeKind::reopenTask, findTask(id)->title},
              std::move(*run));
}

void WorkspaceViewModel::deleteTask(std::string_view id) {
  const Task* task = findTask(id);
  if (task == nullptr) return;
  // The answer may come much later, so the callback takes copies of the id and title: the task
  // pointer and the caller's string_view may no longer be valid by then.
  confirm(tt("confirmDeleteTask", {{"title", task->title}}), "delete",
          lifetime_.guard([this, id = task->id, title = task->title](bool confirmed) {
            if (!confirmed) return;
            // The task is looked up again by id; if it has gone while the question was open, no
            // change is recorded.
            if (auto run = eraseById(data_.tasks, id)) {
              changeTasks({ChangeKind::deleteTask, title}, std::move(*run));
            }
          }));
}

void WorkspaceViewModel::deleteNote(std::string_view id) {
  const Note* note = findNote(id);
  if (note == nullptr) return;
  confirm(tt("confirmDeleteNote", {{"title", note->title}}), "delete",
          lifetime_.guard([this, id = note->id, title = note->title](bool confirmed) {
            if (!confirmed) return;
            if (auto run = eraseById(data_.notes, id)) {
              changeNotes({ChangeKind::deleteNote, title}, std::move(*run));
            }
          }));
}

// ---- The calendar ----

void WorkspaceViewModel::updateCalendar(int step) {
  // The month moves first, since keepSelectionInMonth() fits the selection to whatever calendar_
  // now holds.
  assign(calendar_, stepMonth(calendar_, step), field::calendar);
  keepSelectionInMonth();
}

void WorkspaceViewModel::selectCalendarDate(std::string_view date) {
  if (date.empty()) return;
  assign(selectedCalendarDate_, std::string(date), field::selectedCalendarDate);
  // The shown month does not turn to follow the date: one outside it is pulled back in, unlike in
  // moveCalendarSelection().
  keepSelectionInMonth();
}

void WorkspaceViewModel::goToTodayInCalendar() {
  // Shows the month of the UTC date, whereas the constructor starts from the local month. It has
  // to be set before the selection is fitted, or today could be pulled into the month shown
  // before.
  if (const auto month = monthOfDate(today_)) assign(calendar_, *month, field::calendar);
  assign(selectedCalendarDate_, today_, field::selectedCalendarDate);
  keepSelectionInMonth();
}

void WorkspaceViewModel::moveCalendarSelection(int days) {
  // Both values are worked out before either is assigned, so a date that cannot be shifted or read
  // changes nothing. From "2024-01-31", 1 day gives "2024-02-01" and the calendar turns to
  // February.
  const auto date = shiftDate(selectedCalendarDate_, days);
  const auto month = date ? monthOfDate(*date) : std::nullopt;
  if (!month) return;
  assign(calendar_, *month, field::calendar);
  assign(selectedCalendarDate_, *date, field::selectedCalendarDate);
}

void WorkspaceViewModel::openTaskFromCalendar(std::string_view date, std::string_view id) {
  selectCalendarDate(date);
  openTaskModal(std::string(id));
}

void WorkspaceViewModel::keepSelectionInMonth() {
  // A selection already inside the month comes back equal, and assign() then marks nothing.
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
  // The viewer keeps its note's id and draft in fields of its own, which a changed list does not
  // update by itself.
  syncNoteViewer();
}

// The state stays in memory, so the user keeps working and a later save may still succeed.
void WorkspaceViewModel::saveWorkspace() { persistence_.saveWorkspace(data_); }

void WorkspaceViewModel::changed(FieldSet fields) {
  thread_.check();
  // Both records are updated before the listener runs, so it can call takeChanges() or read
  // derived values and get the new state. changes_ is emptied by each take; revisions_ keep
  // counting for the memos.
  changes_ |= fields;
  revisions_.mark(fields);
  if (changeListener_) changeListener_();
}

// Reads and clears in one step, so a second call with no change between gives 0.
FieldSet WorkspaceViewModel::takeChanges() { return std::exchange(changes_, 0); }

// ---- The assistant's settings ----

std::vector<SelectOption> WorkspaceViewModel::providerOptions() const {
  std::vector<SelectOption> options;
  for (const Provider& provider : providers()) {
    options.push_back({std::string(provider.id), tt(provider.labelKey)});
  }
  return options;
}

std::string WorkspaceViewModel::aiOutput() const {
  // Tests for a result, not for text: an empty result is returned as it is, without the
  // placeholder.
  return aiOutput_ ? *aiOutput_ : tt("noAiOutput");
}

void WorkspaceViewModel::setCurrentProvider(std::string provider) {
  settings_.aiProvider = std::move(provider);
  // The listed models belong to the provider just left.
  aiModelOptions_.clear();
  changed(field::aiProvider | field::aiConnection);
  showStoredKey();
  // Set before saving, so a store notice raised by the save replaces this message instead of being
  // hidden by it.
  setAiStatus(Message("providerSwitched", {providerArgument(settings_.aiProvider)}));
  saveSettings();
}

void WorkspaceViewModel::setApiKeyInput(std::string text) {
  assign(apiKeyInput_, std::move(text), field::apiKeyInput);
}

void WorkspaceViewModel::saveCurrentApiKey() {
  // A field holding only blanks counts as empty from here on.
  std::string key = trimText(apiKeyInput_);
  // An optional key is removed by saving the field empty.
  if (key.empty() && currentProvider().keyRequired) {
    alert(tt("requiredApiKey"));
    return;
  }
  // Chosen before the key is moved into the settings, after which key.empty() would say nothing
  // reliable.
  const MessageKey said = key.empty() ? MessageKey("apiKeyNone") : MessageKey("apiKeySaved");
  settings_.aiKeys.set(settings_.aiProvider, std::move(key));
  // Puts the stored, trimmed form back into the field: " abc " becomes "abc".
  showStoredKey();
  // A key the store refused is kept for this run, but is not reported as saved.
  if (saveSettings()) setAiStatus(Message(said, {providerArgument(settings_.aiProvider)}));
}

void WorkspaceViewModel::setAiPrompt(std::string text) {
  assign(aiPrompt_, std::move(text), field::aiPrompt);
}

void WorkspaceViewModel::setAssistantCollapsed(bool collapsed) {
  // assign() does not tell whether it changed anything, so the test is made here to spare a
  // needless save.
  if (settings_.assistantCollapsed == collapsed) return;
  settings_.assistantCollapsed = collapsed;
  changed(field::assistantCollapsed);
  saveSettings();
}

// The key field follows the stored key of the current provider; unsaved typing is dropped.
void WorkspaceViewModel::showStoredKey() {
  setApiKeyInput(settings_.aiKeys.of(settings_.aiProvider));
}

void WorkspaceViewModel::setAiStatus(Message status) {
  // The wording is fixed now, in the current language. The field is marked even when the text is
  // the same as before.
  aiStatus_ = status.in(language());
  changed(field::aiStatus);
}

// Callers learn only whether the save succeeded; the error's details are dropped here.
bool WorkspaceViewModel::saveSettings() { return persistence_.saveSettings(settings_).has_value(); }

void WorkspaceViewModel::reportStoreNotice(const StoreNotice& notice) {
  setAiStatus(persistence_.wording(notice));
}

}  // namespace tessellon

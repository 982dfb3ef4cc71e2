#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assistant/ai_protocol.hpp"
#include "assistant/providers.hpp"
#include "localisation/message_catalogue.hpp"
#include "platform/interface_thread.hpp"
#include "platform/lifetime.hpp"
#include "platform/result.hpp"
#include "platform/scheduler.hpp"
#include "platform/ui_effects.hpp"
#include "records/backup_file.hpp"
#include "records/drafts.hpp"
#include "workspace/calendar_model.hpp"
#include "workspace/change_history.hpp"
#include "workspace/fields.hpp"
#include "workspace/memo.hpp"
#include "workspace/note_viewer_mode.hpp"
#include "workspace/notice.hpp"
#include "workspace/outside_ports.hpp"
#include "workspace/search_index.hpp"
#include "workspace/overview_stats.hpp"
#include "workspace/quick_add_field.hpp"
#include "workspace/quick_add_phrase.hpp"
#include "workspace/select_option.hpp"
#include "workspace/snapshot_dialog.hpp"
#include "workspace/tag_choices.hpp"
#include "workspace/task_query.hpp"
#include "workspace/view_id.hpp"
#include "workspace/workspace_persistence.hpp"

namespace tessellon {

// The outside ports and the screen's effects.
struct WorkspacePorts : OutsidePorts {
  UiEffects& effects;
};

// How many times each derived value has been computed since the view-model was made.
struct DerivedComputations {
  std::size_t tasks = 0;
  std::size_t notes = 0;
  std::size_t stats = 0;
  std::size_t tagOptions = 0;
  std::size_t optionLists = 0;  // sort, priority and status options together
  std::size_t calendarCells = 0;
  std::size_t selectedDateTasks = 0;
  std::size_t calendarMonthStats = 0;
  std::size_t weekdays = 0;
  std::size_t monthLabel = 0;

  bool operator==(const DerivedComputations&) const = default;
};

// All state of the running workspace and every command the views invoke. Knows nothing of how it
// is drawn; a view reads its fields and is redrawn when one of them changed (takeChanges).
// Derived values are computed when first read after one of their inputs changed.
class WorkspaceViewModel final : private AiReporter {
 public:
  // Loads the workspace, then the settings.
  explicit WorkspaceViewModel(WorkspacePorts ports);
  ~WorkspaceViewModel();
  WorkspaceViewModel(const WorkspaceViewModel&) = delete;
  WorkspaceViewModel& operator=(const WorkspaceViewModel&) = delete;

  // Once, right after the first drawing: sets the document's language and title and stores both
  // entries in their loaded form (an unreadable entry is left for the first change to replace).
  // Written entries reach the store on later turns of the loop; going away waits for them.
  void start();
  // Sets the document's language and title for the current language.
  void publishDocument();

  // Held state.
  const std::string& language() const { return settings_.language; }
  ViewId view() const { return view_; }
  const WorkspaceData& data() const { return data_; }
  const std::vector<Task>& rawTasks() const { return data_.tasks; }
  SortKey sort() const { return sort_; }
  const TaskFilters& filters() const { return filters_; }
  // The search field's text as typed, and its words.
  const std::string& searchQuery() const { return searchQuery_; }
  const SearchQuery& search() const { return search_; }
  CalendarCursor calendar() const { return calendar_; }
  const std::string& selectedCalendarDate() const { return selectedCalendarDate_; }
  // Today's UTC date, which every rule about today reads; it moves at midnight while the window
  // stays open.
  const std::string& today() const { return today_; }
  bool taskModalOpen() const { return taskModalOpen_; }
  bool noteModalOpen() const { return noteModalOpen_; }
  bool filterModalOpen() const { return filterModalOpen_; }
  bool noteViewerOpen() const { return noteViewerOpen_; }
  NoteViewerMode noteViewerMode() const { return noteViewerMode_; }
  const NoteDraft& noteViewerDraft() const { return noteViewerDraft_; }
  const std::string& noteActionStatus() const { return noteActionStatus_; }
  const std::optional<std::string>& editingTaskId() const { return editingTaskId_; }
  const std::optional<std::string>& editingNoteId() const { return editingNoteId_; }
  const TaskDraft& taskDraft() const { return taskDraft_; }
  const NoteDraft& noteDraft() const { return noteDraft_; }
  std::string tt(MessageKey key, const MessageParams& params = {}) const;

  // Derived values. Lists of records refer into the held lists and stay valid until the next
  // command.
  const TaskRefs& tasks() const;
  const NoteRefs& notes() const;
  const OverviewStats& stats() const;
  const TagChoices& tagOptions() const;
  const std::vector<SelectOption>& sortOptions() const;
  const std::vector<SelectOption>& priorityOptions() const;
  const std::vector<SelectOption>& statusOptions() const;
  const std::vector<CalendarCell>& calendarCells() const;
  const TaskRefs& selectedDateTasks() const;
  const MonthStats& calendarMonthStats() const;
  const std::array<std::string, 7>& weekdays() const;
  const std::string& monthLabel() const;
  DerivedComputations derivedComputations() const;
  // Whether the search keeps the task (all do while it is empty), for views that show every
  // task and mark those it leaves out.
  bool searchKeeps(const Task& task) const;

  // The assistant.
  const std::string& aiProvider() const { return settings_.aiProvider; }
  std::vector<SelectOption> providerOptions() const;
  const std::string& apiKeyInput() const { return apiKeyInput_; }
  const std::string& aiPrompt() const { return aiPrompt_; }
  // In the language it was written in: a language switch leaves it as it stands.
  const std::string& aiStatus() const { return aiStatus_; }
  // The last AI result, or the no-output text in the current language before the first one.
  std::string aiOutput() const;
  bool aiBusy() const { return aiBusy_; }
  // The assistant panel folded to a slim rail, to give the centre card its width.
  bool assistantCollapsed() const { return settings_.assistantCollapsed; }
  // The current provider's connection: the base URL of one without a host of its own, the model
  // chosen for it or else its own, and the models its server listed when asked.
  const Provider& currentProvider() const { return providerById(settings_.aiProvider); }
  const std::string& aiBaseUrl() const { return settings_.aiBaseUrls.of(settings_.aiProvider); }
  bool aiBaseUrlPlainHttpAway() const;
  std::string aiModel() const;
  const std::vector<std::string>& aiModelOptions() const { return aiModelOptions_; }

  // Plain setters.
  void toggleLanguage();
  void setView(ViewId view);
  void setSort(SortKey sort);
  void setFilters(TaskFilters filters);
  void setSearchQuery(std::string text);
  void setTaskModalOpen(bool open);
  void setNoteModalOpen(bool open);
  void setFilterModalOpen(bool open);
  void setTaskDraft(TaskDraft draft);
  void setNoteDraft(NoteDraft draft);
  void setNoteViewerDraft(NoteDraft draft);

  // Tasks and notes.
  void handleAddByView();
  void openTaskModal(std::optional<std::string> id = std::nullopt);
  void openTaskModalForDate(std::string_view date);
  void openNoteModal(std::optional<std::string> id = std::nullopt);
  void openNoteViewer(std::string_view id, NoteViewerMode mode = NoteViewerMode::read);
  void closeNoteViewer();
  void switchNoteViewerMode(NoteViewerMode mode);
  // An error of origin `input` when a required field is empty (the user has been told); of
  // origin `command`, changing nothing, when the dialog is no longer open to be saved.
  Result<void> saveTaskDraft();
  Result<void> saveNoteDraft();
  Result<void> saveNoteViewerDraft();
  // Finish when the clipboard has answered.
  void copyNoteDraft();
  void copyNoteFromViewer();
  // Finish when the confirmation has been answered.
  void deleteTask(std::string_view id);
  void deleteNote(std::string_view id);
  void toggleTaskDone(std::string_view id, bool done);

  // Undo and redo. Every change of the tasks and notes is one step; settings never are. Not
  // offered while a dialog is open, whose drafts were made from the records as they are.
  const ChangeLabel* nextUndo() const;
  const ChangeLabel* nextRedo() const;
  void undo();
  void redo();
  // Replaces every task and note as one change that can be undone (an import, an earlier version
  // brought back), saved like any change; dialogs, view and settings are left as they are.
  void replaceWorkspace(WorkspaceData data, ChangeLabel label);

  // Quick add: a task from one typed phrase, whose recognised parts the user sees before adding.
  const QuickAddField& quickAdd(QuickAddPlace place) const;
  QuickAddPhrase quickAddPhrase(QuickAddPlace place) const;
  void setQuickAddText(QuickAddPlace place, std::string text);
  // A recognised part of the phrase is kept as it was typed, in the title.
  void keepInQuickAddTitle(QuickAddPlace place, std::string partText);
  // Adds the task the phrase describes and empties the field. An error of origin `input` when the
  // phrase leaves no title (the user has been told); of origin `command` for an empty field.
  Result<void> addQuickTask(QuickAddPlace place);

  // The calendar.
  void updateCalendar(int step);
  void selectCalendarDate(std::string_view date);
  void goToTodayInCalendar();
  // Moves the selection by `days`, showing the month it lands in.
  void moveCalendarSelection(int days);
  // A task chip: selects its day, then opens the task's editor.
  void openTaskFromCalendar(std::string_view date, std::string_view id);

  // The assistant's settings.
  void setCurrentProvider(std::string provider);
  void setApiKeyInput(std::string text);
  void saveCurrentApiKey();
  void setAiPrompt(std::string text);
  void setAssistantCollapsed(bool collapsed);
  // A base URL with a problem is refused, saying why; a good one is kept in its "/v1" form.
  void setAiBaseUrl(std::string text);
  // None: the provider's own.
  void setAiModel(std::string name);
  void refreshAiModels();
  // Ends the AI request under way; nothing of it is applied.
  void cancelAi();

  // The AI operations. Each reports on aiStatus and, when it produces something, in aiOutput;
  // the reply is applied when it arrives.
  void runAIDraftToTask();
  void runAIFillTaskDraftFromDescription();
  void runAIDailyPlan();
  // Of the first task with the id, or of the given one (one of those the view-model lists).
  void runAINextStep(std::string_view taskId);
  void runAINextStep(const Task& task);
  void runAINoteSummary();

  // The backup file. The import is handed a file the screen holds, by its number there and its
  // size; it refuses a file over the size limit, asks, and only then has the file read.
  void exportPersistedData();
  // Opens the file manager at the exported file; the notice goes once it has opened, and says
  // why when it did not.
  void showExportedFile();
  void importPersistedData(std::uint64_t file, std::uint64_t size);

  // After an export, a delete or a change of the whole workspace, for a few seconds or until
  // dismissed.
  const std::optional<Notice>& notice() const { return notice_; }
  void dismissNotice();
  // The History dialog: the earlier versions of the workspace the program kept, which can be
  // previewed and, once confirmed, restored (tasks and notes; the settings stay).
  const std::optional<SnapshotDialog>& snapshotDialog() const { return snapshotDialog_; }
  std::string snapshotsLocation() const;
  // When a snapshot was taken, as the interface's language writes a date and a time.
  std::string snapshotTime(const StoredSnapshot& snapshot) const;
  void openSnapshotDialog();
  void closeSnapshotDialog();
  // Of one the dialog lists; its titles arrive once the file has been read.
  void previewSnapshot(std::string_view name);
  // Finishes when the confirmation has been answered and the file read.
  void restoreSnapshot(std::string_view name);

  // The fields changed since the last call.
  FieldSet takeChanges();
  // Called whenever a field changes, also outside a command (a timer, a reply arriving).
  void onChange(std::function<void()> listener) { changeListener_ = std::move(listener); }

 private:
  template <typename Value>
  void assign(Value& held, Value value, FieldSet fields) {
    if (held == value) return;
    held = std::move(value);
    changed(fields);
  }
  void changed(FieldSet fields);
  // Asks the user, with buttons named by the action (`acceptKey`) and cancel.
  void confirm(std::string text, MessageKey acceptKey, std::function<void(bool)> answer);
  void alert(std::string text);
  void followTheDate();
  Collation collation() const;
  // The search over one held list, or none while the search is empty.
  template <typename Record>
  TextSearch textSearch(SearchIndex<Record>& index, const std::vector<Record>& records,
                        FieldSet list) const;
  const Task* findTask(std::string_view id) const;
  const Note* findNote(std::string_view id) const;
  void tasksChanged();
  void notesChanged();
  void changeTasks(ChangeLabel label, ListRun<Task> run);
  void changeNotes(ChangeLabel label, ListRun<Note> run);
  void recordChange(Change change);
  void undoneOrRedone(const std::optional<ChangeLabel>& label);
  bool dialogOpen() const;
  void saveWorkspace();
  bool saveSettings();
  void reportStoreNotice(const StoreNotice& notice);
  void setAiStatus(Message status) override;
  void setAiBusy(bool busy) override;
  void setAiOutput(std::string text);
  AiStart aiStart();
  void readImportedFile(FileReading file);
  void refuseLargeImport();
  void showNotice(Notice notice);
  void applyBackup(Result<BackupContent>& reading);
  void installBackup(BackupContent content);
  const StoredSnapshot* listedSnapshot(std::string_view name) const;
  void readSnapshot(const std::string& name,
                    std::function<void(Result<BackupContent>&)> then);
  void showPreview(const std::string& name, const Result<BackupContent>& reading);
  void installSnapshot(Result<BackupContent>& reading, const EachLanguage& when);
  std::string snapshotTimeIn(std::string_view language, const StoredSnapshot& snapshot) const;
  void showStoredKey();
  void showFeedback(MessageKey key);
  void clearFeedback();
  void clearFeedbackWhenNoteDialogsClosed();
  void setViewingNote(std::optional<std::string> id);
  void syncNoteViewer();
  void copyNote(const NoteDraft& note);
  // Alerts the catalogue's message and gives it back as the refusal.
  Error refuseInput(MessageKey messageKey);
  void keepSelectionInMonth();
  void addNewTask(const TaskDraft& draft);
  QuickAddField& quickAddField(QuickAddPlace place);
  void setQuickAdd(QuickAddPlace place, QuickAddField field);

  WorkspacePorts ports_;
  WorkspaceData data_;
  Settings settings_;
  // After the state it writes, so that its last write at exit still finds it.
  WorkspacePersistence persistence_;

  ViewId view_ = ViewId::tasks;
  SortKey sort_ = SortKey::dueDateAsc;
  TaskFilters filters_;
  std::string searchQuery_;
  SearchQuery search_;
  std::string today_;
  std::optional<TimerId> dateTimer_;
  CalendarCursor calendar_;
  std::string selectedCalendarDate_;
  bool taskModalOpen_ = false;
  bool noteModalOpen_ = false;
  bool filterModalOpen_ = false;
  bool noteViewerOpen_ = false;
  NoteViewerMode noteViewerMode_ = NoteViewerMode::read;
  std::optional<std::string> viewingNoteId_;
  NoteDraft noteViewerDraft_;
  std::string noteActionStatus_;
  std::optional<TimerId> feedbackTimer_;
  std::optional<std::string> editingTaskId_;
  std::optional<std::string> editingNoteId_;
  TaskDraft taskDraft_;
  NoteDraft noteDraft_;
  QuickAddField quickAddTasks_;
  QuickAddField quickAddDay_;

  std::string apiKeyInput_;
  std::vector<std::string> aiModelOptions_;  // of the current provider
  std::string aiPrompt_;
  std::string aiStatus_;
  std::optional<std::string> aiOutput_;
  bool aiBusy_ = false;
  bool openPanelWhenIdle_ = false;  // a next step runs; its end opens a collapsed panel
  ChangeHistory history_;
  std::optional<Notice> notice_;
  std::optional<SnapshotDialog> snapshotDialog_;
  std::optional<TimerId> noticeTimer_;

  FieldSet changes_ = 0;
  std::function<void()> changeListener_;
  FieldRevisions revisions_;
  InterfaceThread thread_;
  Lifetime lifetime_;

  // Each is keyed by the latest change among its inputs; the note list also by the note tag, the
  // only filter it reads.
  using StampAndText = std::pair<std::uint64_t, std::string>;
  // The held lists' folded texts, built at the first search and kept up to date from then on.
  mutable SearchIndex<Task> taskIndex_;
  mutable SearchIndex<Note> noteIndex_;
  Memo<TaskOrder> taskOrder_;
  Memo<TaskRefs> tasks_;
  Memo<NoteRefs, StampAndText> notes_;
  Memo<OverviewStats> stats_;
  Memo<TagChoices> tagOptions_;
  Memo<std::vector<SelectOption>> sortOptions_;
  Memo<std::vector<SelectOption>> priorityOptions_;
  Memo<std::vector<SelectOption>> statusOptions_;
  Memo<std::vector<CalendarCell>> calendarCells_;
  Memo<TaskRefs> selectedDateTasks_;
  Memo<MonthStats> calendarMonthStats_;
  Memo<std::array<std::string, 7>> weekdays_;
  Memo<std::string> monthLabel_;

  // Last: replies that arrive after it is gone are dropped.
  AiProtocol ai_;
};

}  // namespace tessellon

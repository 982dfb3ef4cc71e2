/*
 * Drives the view-model as the interface would: commands go in, and the tests read back its state,
 * the set of changed fields, the questions and alerts it raised, and what reached the store. The
 * fixture replaces the outside world with scripted or in-memory ports, so answers, timers and the
 * clock move only when a test says so. open() starts from given data and reopen() from whatever
 * the store holds, which is how persistence across runs is checked. Saves go through the
 * scheduler, so the store is looked at after settle(). Later groups cover undo, notices and
 * search.
 */
#include "workspace/workspace_view_model.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>

#include "platform/icu_locale_services.hpp"
#include "records/store_keys.hpp"
#include "support/fake_credential_store.hpp"
#include "support/fixed_clock.hpp"
#include "support/local_provider.hpp"
#include "support/manual_scheduler.hpp"
#include "support/memory_downloads.hpp"
#include "support/memory_key_value_store.hpp"
#include "support/memory_snapshot_folder.hpp"
#include "support/record_printers.hpp"
#include "support/recording_file_manager.hpp"
#include "support/result_printer.hpp"
#include "support/scripted_http_client.hpp"
#include "support/scripted_ui_effects.hpp"

namespace tessellon {
namespace {

using namespace std::chrono_literals;
using testing::MemoryDownloads;
using testing::ScriptedHttpClient;
using testing::ScriptedUiEffects;

constexpr std::int64_t kNoon = 1765627629000;  // 2025-12-13T12:07:09Z, a Saturday
constexpr const char* kNoonText = "2025-12-13T12:07:09.000Z";

// The empty draft with a title and a due date.
TaskDraft draftTitled(std::string title, std::string dueDate = "") {
  // Members not set here keep their defaults, priority "Medium" and status "Open".
  TaskDraft draft;
  draft.title = std::move(title);
  draft.dueDate = std::move(dueDate);
  return draft;
}

std::vector<std::string> titlesOf(const TaskRefs& tasks) {
  std::vector<std::string> titles;
  for (const Task& task : tasks) titles.push_back(task.title);
  return titles;
}

class WorkspaceViewModelTest : public ::testing::Test {
 protected:
  // Starts a view-model on a store that holds `data`.
  void open(const WorkspaceData& data = {}) {
    // The old view-model goes before the store is filled, because going away writes what is still
    // pending and could replace the new data.
    vm_.reset();
    ASSERT_TRUE(saveWorkspace(store_, data));
    reopen();
  }
  // Starts a view-model on the store as it is.
  void reopen() {
    // Needed although the next line assigns: assignment would build the new view-model first, and
    // it would load before the old one had written its pending changes.
    vm_.reset();
    vm_ = std::make_unique<WorkspaceViewModel>(WorkspacePorts{
        {store_, credentials_, clock_, random_, scheduler_, locale_, http_, downloads_, endpoints_,
         fileManager_, snapshots_},
        effects_});
    // Drops what loading marked as changed, so a test sees just the changes of its own commands.
    vm_->takeChanges();
    writesBefore_ = store_.writes;
  }
  // Runs the writes pending on the loop first.
  void settle() { scheduler_.advance(0ms); }
  // Loads separately from the view-model, so it shows what a new run would find and not what is
  // held in memory.
  WorkspaceData stored() {
    settle();
    return loadWorkspace(store_, clock_, random_).data;
  }
  bool wroteSinceOpen() {
    settle();
    return store_.writes != writesBefore_;
  }
  WorkspaceViewModel& vm() { return *vm_; }

  testing::MemoryKeyValueStore store_;
  testing::FakeCredentialStore credentials_;
  testing::FixedClock clock_{kNoon};
  testing::FixedRandom random_;
  testing::ManualScheduler scheduler_;
  IcuLocaleServices locale_;
  ScriptedUiEffects effects_;
  ScriptedHttpClient http_;
  MemoryDownloads downloads_;
  testing::RecordingFileManager fileManager_;
  testing::MemorySnapshotFolder snapshots_;
  ProviderEndpoints endpoints_;
  // Declared after the ports it refers to, so it is destroyed before them and can still write and
  // cancel timers on the way out.
  std::unique_ptr<WorkspaceViewModel> vm_;
  int writesBefore_ = 0;
};

// Made around kNoon, the 13th: t1 is overdue and in progress, t2 has the same date but is done,
// and t3 is due that very day. The spaces in n2 show whether copying trims.
const WorkspaceData kSample{
    .tasks = {{.id = "t1",
               .title = "Write report",
               .tag = "work",
               .priority = "High",
               .status = "In Progress",
               .dueDate = "2025-12-12",
               .aiTip = "outline first",
               .createdAt = "2025-01-01T00:00:00.000Z",
               .updatedAt = "2025-01-01T00:00:00.000Z"},
              {.id = "t2",
               .title = "Pay rent",
               .tag = "home",
               .status = "Done",
               .dueDate = "2025-12-12"},
              {.id = "t3", .title = "Call", .dueDate = "2025-12-13"}},
    .notes = {{.id = "n1", .title = "Sync", .tag = "meeting", .content = "agenda"},
              {.id = "n2", .title = "Idea", .tag = "idea", .content = "  spaced  "}},
};

TEST_F(WorkspaceViewModelTest, StartsWithTheInitialStateAndTodayInTheLocalMonth) {
  open(kSample);
  EXPECT_EQ(vm().language(), "zh");
  EXPECT_EQ(vm().view(), ViewId::tasks);
  EXPECT_EQ(vm().sort(), SortKey::dueDateAsc);
  EXPECT_EQ(vm().filters(), TaskFilters{});
  // Months count from 0, so 11 is December.
  EXPECT_EQ(vm().calendar(), (CalendarCursor{11, 2025}));
  EXPECT_EQ(vm().selectedCalendarDate(), "2025-12-13");
  EXPECT_FALSE(vm().taskModalOpen() || vm().noteModalOpen() || vm().filterModalOpen() ||
               vm().noteViewerOpen());
  EXPECT_EQ(vm().noteViewerMode(), NoteViewerMode::read);
  EXPECT_EQ(vm().taskDraft(), (TaskDraft{"", "", "Medium", "Open", "", ""}));
  EXPECT_EQ(vm().noteDraft(), NoteDraft{});
  EXPECT_EQ(vm().editingTaskId(), std::nullopt);
  EXPECT_EQ(vm().noteActionStatus(), "");
  // The in-progress task due yesterday is open and overdue; the done one is neither; today's
  // task is open but not overdue.
  EXPECT_EQ(vm().stats().total, 3u);
  EXPECT_EQ(vm().stats().open, 2u);
  EXPECT_EQ(vm().stats().overdue, 1u);
  EXPECT_EQ(vm().stats().notes, 2u);
}

TEST_F(WorkspaceViewModelTest, AtTheTurnOfTheMonthTheSelectionFollowsTheLocalMonth) {
  const char* before = std::getenv("TZ");
  // Copied at once, because the pointer from getenv() may no longer be valid after setenv(). Later
  // it is only tested for null.
  const std::string saved = before ? before : "";
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  clock_.set(1764532800000);  // 2025-11-30T20:00:00Z, 04:00 on 1 December in Shanghai
  open();
  EXPECT_EQ(vm().calendar(), (CalendarCursor{11, 2025}));
  // The local month is December while the UTC date is still 30 November. That day lies outside the
  // displayed month, so the selection falls on the month's first day.
  EXPECT_EQ(vm().selectedCalendarDate(), "2025-12-01");
  vm().goToTodayInCalendar();  // today is the UTC date
  EXPECT_EQ(vm().calendar(), (CalendarCursor{10, 2025}));
  EXPECT_EQ(vm().selectedCalendarDate(), "2025-11-30");
  // The time zone belongs to the whole process and has to be put back for the tests that follow. A
  // variable that was not set is removed, not set to an empty text.
  before ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
  tzset();
}

TEST_F(WorkspaceViewModelTest, SavingABlankTaskTitleAlertsAndKeepsTheDialogAsTyped) {
  open(kSample);
  vm().openTaskModal();
  // A space, a tab and an ideographic space: a title of nothing but white space is blank,
  // whichever kind it is.
  vm().setTaskDraft(draftTitled(" \t\u3000"));
  EXPECT_EQ(vm().saveTaskDraft(), (Error{ErrorOrigin::input, "任务标题不能为空。"}));
  EXPECT_EQ(effects_.alerts, std::vector<std::string>{"任务标题不能为空。"});
  EXPECT_EQ(effects_.alertButtons, std::vector<std::string>{"确定"});
  EXPECT_TRUE(vm().taskModalOpen());
  // The draft is kept untrimmed, so the user finds the dialog just as it was.
  EXPECT_EQ(vm().taskDraft().title, " \t\u3000");
  EXPECT_FALSE(wroteSinceOpen());
}

TEST_F(WorkspaceViewModelTest, ANewTaskGoesFirstTrimmedWithOneInstant) {
  open(kSample);
  vm().openTaskModal();
  // Every text member has white space to lose where that matters, and the due date does not exist:
  // February has no 30th, so the task is stored without one.
  vm().setTaskDraft({.title = "  Plan  ",
                     .tag = " q1 ",
                     .priority = "Low",
                     .status = "Open",
                     .dueDate = "2025-02-30",
                     .description = "\n steps \n"});
  EXPECT_TRUE(vm().saveTaskDraft());
  EXPECT_FALSE(vm().taskModalOpen());
  const Task task = stored().tasks.front();
  // The id is generated, so its prefix is checked and the rest is taken over into the expected
  // task.
  EXPECT_TRUE(task.id.starts_with("task_"));
  EXPECT_EQ(task, (Task{.id = task.id,
                        .title = "Plan",
                        .tag = "q1",
                        .priority = "Low",
                        .status = "Open",
                        .dueDate = "",
                        .description = "steps",
                        .aiTip = "",
                        .createdAt = kNoonText,
                        .updatedAt = kNoonText}));
  EXPECT_EQ(stored().tasks.size(), 4u);
}

TEST_F(WorkspaceViewModelTest, AnEditedTaskKeepsItsIdentityPlaceAndTip) {
  open(kSample);
  // A copy of the whole list. Changing three members of its first task and comparing everything
  // shows that creation time, tip, position and the other tasks are untouched.
  std::vector<Task> expected = vm().rawTasks();
  vm().openTaskModal("t1");
  EXPECT_EQ(vm().editingTaskId(), "t1");
  EXPECT_EQ(vm().taskDraft(),
            (TaskDraft{"Write report", "work", "High", "In Progress", "2025-12-12", ""}));
  TaskDraft draft = vm().taskDraft();
  draft.title = " Write the report ";
  draft.dueDate = "2025-12-20";
  vm().setTaskDraft(draft);
  EXPECT_TRUE(vm().saveTaskDraft());
  expected[0].title = "Write the report";
  expected[0].dueDate = "2025-12-20";
  expected[0].updatedAt = kNoonText;
  EXPECT_EQ(stored().tasks, expected);
  // The editor keeps what it showed until it is opened again.
  EXPECT_EQ(vm().editingTaskId(), "t1");
}

// A double click on Save sends it twice before the page learns that the first closed the dialog.
TEST_F(WorkspaceViewModelTest, EachOpeningOfAnEditorSavesOnce) {
  struct Case {
    const char* name;
    std::function<void()> openAndType;
    std::function<Result<void>()> save;
  };
  // The functions look the view-model up through vm() on each call, so they still work after
  // open() has replaced it.
  const std::vector<Case> cases{
      {"new task",
       [&] {
         vm().openTaskModalForDate("2025-12-20");
         vm().setTaskDraft(draftTitled("once", "2025-12-20"));
       },
       [&] { return vm().saveTaskDraft(); }},
      {"edited task",
       [&] {
         vm().openTaskModal("t1");
         vm().setTaskDraft(draftTitled("once"));
       },
       [&] { return vm().saveTaskDraft(); }},
      {"new note",
       [&] {
         vm().openNoteModal();
         vm().setNoteDraft({"once", "", ""});
       },
       [&] { return vm().saveNoteDraft(); }},
      {"note in the viewer",
       [&] {
         vm().openNoteViewer("n1", NoteViewerMode::edit);
         vm().setNoteViewerDraft({"once", "", ""});
       },
       [&] { return vm().saveNoteViewerDraft(); }},
  };
  for (const Case& c : cases) {
    open(kSample);
    c.openAndType();
    ASSERT_TRUE(c.save()) << c.name;
    // From here on a second save must show in nothing: the saved state, the change marks and the
    // write counter are all taken afresh first.
    const WorkspaceData saved = stored();
    vm().takeChanges();
    writesBefore_ = store_.writes;
    // With the clock moved on, a second save would stamp a later updatedAt and so differ from the
    // state noted above.
    clock_.advance(1'000);
    const Result<void> again = c.save();
    ASSERT_FALSE(again) << c.name;
    // The refusal is marked as a command out of place, not as wrong input, and so raises no alert.
    EXPECT_EQ(again.error().origin, ErrorOrigin::command) << c.name;
    EXPECT_EQ(stored(), saved) << c.name;
    EXPECT_FALSE(wroteSinceOpen()) << c.name;
    EXPECT_EQ(vm().takeChanges(), 0u) << c.name;
    EXPECT_TRUE(effects_.alerts.empty()) << c.name;
  }
}

TEST_F(WorkspaceViewModelTest, TogglingDoneSetsOrReopensAndAlwaysStamps) {
  struct Case {
    std::string before;
    bool done;
    std::string after;
  };
  // Ticking gives "Done" from any status. Unticking reopens only a task that is done, so "In
  // Progress" stays as it is.
  const std::vector<Case> cases{
      {"Open", true, "Done"},  {"In Progress", true, "Done"},         {"Done", true, "Done"},
      {"Done", false, "Open"}, {"In Progress", false, "In Progress"}, {"Open", false, "Open"},
  };
  for (const Case& c : cases) {
    open({.tasks = {{.id = "t", .status = c.before, .updatedAt = "2020-01-01T00:00:00.000Z"}}});
    vm().toggleTaskDone("t", c.done);
    EXPECT_EQ(stored().tasks[0].status, c.after) << c.before << " " << c.done;
    // The stamp moves from 2020 to now even where the status was already right, as with a done
    // task ticked again.
    EXPECT_EQ(stored().tasks[0].updatedAt, kNoonText);
    EXPECT_EQ(vm().takeChanges(), field::tasks | field::history);
  }
  // An id that no task has is ignored: nothing is marked, so nothing is redrawn.
  vm().toggleTaskDone("missing", true);
  EXPECT_EQ(vm().takeChanges(), 0u);
}

TEST_F(WorkspaceViewModelTest, CommandsActOnEveryRecordSharingTheId) {
  // Two tasks and two notes share an id, with a different task in between, so a command that stops
  // at the first match or touches a neighbour is noticed.
  const WorkspaceData twins{
      .tasks = {{.id = "t", .title = "first", .status = "In Progress", .aiTip = "tip 1"},
                {.id = "other", .title = "other"},
                {.id = "t", .title = "second", .status = "Done", .aiTip = "tip 2"}},
      .notes = {{.id = "n", .title = "first"}, {.id = "n", .title = "second"}}};
  const auto titlesWithId = [](const auto& records, std::string_view id) {
    std::vector<std::string> titles;
    for (const auto& record : records) {
      if (record.id == id) titles.push_back(record.title);
    }
    return titles;
  };
  const std::vector<std::string> bothEdited{"edited", "edited"};

  open(twins);
  vm().toggleTaskDone("t", false);
  // Both records get the same command but are judged by their own status: the one in progress
  // keeps it, the done one is reopened.
  EXPECT_EQ(stored().tasks[0].status, "In Progress");
  EXPECT_EQ(stored().tasks[2].status, "Open");
  EXPECT_EQ(stored().tasks[2].updatedAt, kNoonText);
  vm().toggleTaskDone("t", true);
  EXPECT_EQ(stored().tasks[0].status, "Done");

  vm().openTaskModal("t");
  // The dialog can show only one of them and takes the first. Saving then writes its text to both.
  EXPECT_EQ(vm().taskDraft().title, "first");
  vm().setTaskDraft(draftTitled("edited"));
  ASSERT_TRUE(vm().saveTaskDraft());
  EXPECT_EQ(titlesWithId(stored().tasks, "t"), bothEdited);
  EXPECT_EQ(stored().tasks[2].aiTip, "tip 2") << "each keeps its own tip";
  EXPECT_EQ(stored().tasks[1].title, "other");

  vm().openNoteModal("n");
  vm().setNoteDraft({"edited", "", ""});
  ASSERT_TRUE(vm().saveNoteDraft());
  EXPECT_EQ(titlesWithId(stored().notes, "n"), bothEdited);

  // Started afresh so that the viewer's way of saving is checked on notes that still differ.
  open(twins);
  vm().openNoteViewer("n", NoteViewerMode::edit);
  vm().setNoteViewerDraft({"edited", "", ""});
  ASSERT_TRUE(vm().saveNoteViewerDraft());
  EXPECT_EQ(titlesWithId(stored().notes, "n"), bothEdited);
}

TEST_F(WorkspaceViewModelTest, DeletingWaitsForTheAnswerAndOnlyYesRemoves) {
  for (const bool yes : {false, true}) {
    open(kSample);
    vm().deleteTask("t2");
    vm().deleteNote("n1");
    // Both questions are open at once and are answered in turn, so each must remember which record
    // it was asked about.
    ASSERT_EQ(effects_.confirms.size(), 2u);
    EXPECT_EQ(effects_.confirms[0].text, "确定删除任务“Pay rent”？");
    EXPECT_EQ(effects_.confirms[1].text, "确定删除笔记“Sync”？");
    EXPECT_EQ(vm().rawTasks().size(), 3u);  // nothing before the answer
    ScriptedUiEffects::answer(effects_.confirms, yes);
    ScriptedUiEffects::answer(effects_.confirms, yes);
    EXPECT_EQ(vm().rawTasks().size(), yes ? 2u : 3u);
    EXPECT_EQ(vm().notes().size(), yes ? 1u : 2u);
    EXPECT_EQ(wroteSinceOpen(), yes);
    EXPECT_EQ(stored(), vm().data());
  }
  vm().deleteTask("missing");
  // No question is asked about a task that is not there.
  EXPECT_TRUE(effects_.confirms.empty());
}

// The buttons name the action, in the language the question is asked in.
TEST_F(WorkspaceViewModelTest, ConfirmationButtonsNameTheActionInTheInterfaceLanguage) {
  open(kSample);
  vm().deleteTask("t2");
  // An import asks before the file is read, so no content is needed here: the question alone is
  // looked at.
  vm().importPersistedData(1, 10);
  // The first two questions stay open across the switch and keep their Chinese buttons. The two
  // asked afterwards have English ones.
  vm().toggleLanguage();
  vm().deleteNote("n1");
  vm().importPersistedData(1, 10);
  std::vector<std::pair<std::string, std::string>> buttons;
  for (const auto& question : effects_.confirms) {
    buttons.emplace_back(question.buttons.accept, question.buttons.cancel);
  }
  EXPECT_EQ(buttons, (std::vector<std::pair<std::string, std::string>>{
                         {"删除", "取消"}, {"导入", "取消"}, {"Delete", "Cancel"},
                         {"Import", "Cancel"}}));
  EXPECT_EQ(effects_.confirms[2].text, "Delete note \"Sync\"?");
}

TEST_F(WorkspaceViewModelTest, AnswersArrivingAfterTheViewModelWentAwayAreDropped) {
  open(kSample);
  const WorkspaceData before = stored();
  vm().deleteTask("t1");
  vm().openNoteViewer("n1");
  vm().copyNoteFromViewer();
  // A question and a copy are still waiting for their answers. The answers below reach callbacks
  // whose view-model is gone, and these must neither touch it nor change the store.
  vm_.reset();
  ScriptedUiEffects::answer(effects_.confirms, true);
  ScriptedUiEffects::answer(effects_.copies, true);
  EXPECT_EQ(stored(), before);
}

TEST_F(WorkspaceViewModelTest, AddingFollowsTheView) {
  open(kSample);
  vm().selectCalendarDate("2025-12-24");
  // A draft left from before. Adding must begin with an empty one, which the comparison of the
  // whole draft below shows.
  vm().setTaskDraft(draftTitled("left over"));
  struct Case {
    ViewId view;
    bool task, note;
    std::string dueDate;
  };
  for (const Case& c : std::vector<Case>{{ViewId::tasks, true, false, ""},
                                         {ViewId::notes, false, true, ""},
                                         {ViewId::calendar, true, false, "2025-12-24"}}) {
    // Both dialogs are closed before each case, so an open one can only come from this case.
    vm().setTaskModalOpen(false);
    vm().setNoteModalOpen(false);
    vm().setView(c.view);
    vm().handleAddByView();
    EXPECT_EQ(vm().taskModalOpen(), c.task) << viewIdText(c.view);
    EXPECT_EQ(vm().noteModalOpen(), c.note) << viewIdText(c.view);
    if (c.task) {
      EXPECT_EQ(vm().taskDraft(), draftTitled("", c.dueDate));
    }
  }
  vm().setTaskModalOpen(false);
  // There is no day to create a task for, so the dialog stays closed.
  vm().openTaskModalForDate("");
  EXPECT_FALSE(vm().taskModalOpen());
}

TEST_F(WorkspaceViewModelTest, QuickAddAddsThePhrasesTaskFirstAndEmptiesTheField) {
  open(kSample);
  const std::size_t before = vm().rawTasks().size();
  vm().setQuickAddText(QuickAddPlace::tasks, "Report fri #work !high");
  // Three parts are recognised: the day, the tag and the priority. The word left over, "Report",
  // is the title.
  EXPECT_EQ(vm().quickAddPhrase(QuickAddPlace::tasks).parts.size(), 3u);
  // Typing marked the field as changed. That is dropped here, so the marks checked below come from
  // adding.
  vm().takeChanges();
  ASSERT_TRUE(vm().addQuickTask(QuickAddPlace::tasks));

  ASSERT_EQ(vm().rawTasks().size(), before + 1);
  const Task& added = vm().rawTasks()[0];
  EXPECT_EQ(added.title, "Report");
  EXPECT_EQ(added.dueDate, "2025-12-19");  // the Friday after Saturday the 13th
  EXPECT_EQ(added.tag, "work");
  EXPECT_EQ(added.priority, "High");
  EXPECT_EQ(added.status, "Open");
  EXPECT_EQ(added.createdAt, kNoonText);
  EXPECT_EQ(added.updatedAt, kNoonText);
  // The field empties and says what it added, until the user types again.
  EXPECT_EQ(vm().quickAdd(QuickAddPlace::tasks),
            (QuickAddField{.added = QuickAdded{"Report", "2025-12-19"}}));
  // Masked, since adding may mark more than these two, the history for one.
  EXPECT_EQ(vm().takeChanges() & (field::tasks | field::quickAddTasks),
            field::tasks | field::quickAddTasks);
  EXPECT_EQ(stored().tasks[0].title, "Report");
  // One typed character is enough to take the confirmation away.
  vm().setQuickAddText(QuickAddPlace::tasks, "p");
  EXPECT_EQ(vm().quickAdd(QuickAddPlace::tasks).added, std::nullopt);

  // Without a priority or a day: the default priority, no due date.
  vm().setQuickAddText(QuickAddPlace::tasks, "  plain  ");
  ASSERT_TRUE(vm().addQuickTask(QuickAddPlace::tasks));
  EXPECT_EQ(vm().rawTasks()[0].title, "plain");
  EXPECT_EQ(vm().rawTasks()[0].priority, "Medium");
  EXPECT_EQ(vm().rawTasks()[0].dueDate, "");
}

TEST_F(WorkspaceViewModelTest, QuickAddInTheDayPanelDefaultsToTheSelectedDay) {
  open();
  vm().selectCalendarDate("2025-12-24");
  vm().setQuickAddText(QuickAddPlace::day, "Buy gifts");
  ASSERT_TRUE(vm().addQuickTask(QuickAddPlace::day));
  // The phrase names no day, so the task gets the selected one.
  EXPECT_EQ(vm().rawTasks()[0].dueDate, "2025-12-24");
  vm().setQuickAddText(QuickAddPlace::day, "明天 取快递");
  ASSERT_TRUE(vm().addQuickTask(QuickAddPlace::day));
  EXPECT_EQ(vm().rawTasks()[0].title, "取快递");
  // A day in the phrase wins over the selected one. It means tomorrow and is counted from today,
  // the 13th, not from the 24th.
  EXPECT_EQ(vm().rawTasks()[0].dueDate, "2025-12-14");
  // The two fields are apart.
  vm().setQuickAddText(QuickAddPlace::tasks, "other");
  EXPECT_EQ(vm().quickAdd(QuickAddPlace::day).text, "");
}

TEST_F(WorkspaceViewModelTest, AKeptPartStaysInTheTitleUntilItIsTypedAway) {
  open();
  vm().setQuickAddText(QuickAddPlace::tasks, "Call fri");
  // Keeping a part turns it back into an ordinary word of the title, so no due date is read from
  // it.
  vm().keepInQuickAddTitle(QuickAddPlace::tasks, "fri");
  // A text that does not occur in the field is not taken over as kept.
  vm().keepInQuickAddTitle(QuickAddPlace::tasks, "not typed");
  EXPECT_EQ(vm().quickAdd(QuickAddPlace::tasks).kept, std::vector<std::string>{"fri"});
  EXPECT_TRUE(vm().quickAddPhrase(QuickAddPlace::tasks).parts.empty());

  // Once the word is broken up by typing, the choice to keep it is forgotten. Typed again in full,
  // it is read as Friday the 19th.
  vm().setQuickAddText(QuickAddPlace::tasks, "Call fr");
  vm().setQuickAddText(QuickAddPlace::tasks, "Call fri");
  EXPECT_EQ(vm().quickAddPhrase(QuickAddPlace::tasks).dueDate, "2025-12-19");

  vm().keepInQuickAddTitle(QuickAddPlace::tasks, "fri");
  ASSERT_TRUE(vm().addQuickTask(QuickAddPlace::tasks));
  EXPECT_EQ(vm().rawTasks()[0].title, "Call fri");
  EXPECT_EQ(vm().rawTasks()[0].dueDate, "");
  EXPECT_EQ(vm().quickAdd(QuickAddPlace::tasks).text, "");
  // The choice goes with the text, or the next phrase with "fri" in it would silently lose its
  // date.
  EXPECT_TRUE(vm().quickAdd(QuickAddPlace::tasks).kept.empty());
}

TEST_F(WorkspaceViewModelTest, QuickAddWithoutATitleAddsNothingAndKeepsTheField) {
  open(kSample);
  const std::vector<Task> before = vm().rawTasks();
  vm().setQuickAddText(QuickAddPlace::tasks, "   ");
  const auto blank = vm().addQuickTask(QuickAddPlace::tasks);
  ASSERT_FALSE(blank);
  EXPECT_EQ(blank.error().origin, ErrorOrigin::command);
  EXPECT_TRUE(effects_.alerts.empty()) << "an empty field is no mistake to tell";

  // Every word is taken as a day, tag or priority, so no title is left. Unlike an empty field this
  // is a mistake of input: it alerts, and the text stays to be corrected.
  vm().setQuickAddText(QuickAddPlace::tasks, "tomorrow #x !1");
  const auto untitled = vm().addQuickTask(QuickAddPlace::tasks);
  ASSERT_FALSE(untitled);
  EXPECT_EQ(untitled.error().origin, ErrorOrigin::input);
  EXPECT_EQ(effects_.alerts, std::vector<std::string>{"任务标题不能为空。"});
  EXPECT_EQ(vm().quickAdd(QuickAddPlace::tasks).text, "tomorrow #x !1");
  EXPECT_EQ(vm().rawTasks(), before);
  EXPECT_FALSE(wroteSinceOpen());
}

TEST_F(WorkspaceViewModelTest, TypingAQuickAddPhraseChangesOnlyItsField) {
  open(kSample);
  (void)vm().tasks();
  // Counted after the list was read once, so the later read would raise the count if typing had
  // made the list stale.
  const DerivedComputations computed = vm().derivedComputations();
  vm().setQuickAddText(QuickAddPlace::tasks, "Report fri");
  EXPECT_EQ(vm().takeChanges(), field::quickAddTasks);
  (void)vm().tasks();
  EXPECT_EQ(vm().derivedComputations(), computed);
}

TEST_F(WorkspaceViewModelTest, TheViewerFollowsItsNoteInReadModeAndClosesWhenItGoes) {
  open(kSample);
  const std::string createdAt = vm().data().notes[0].createdAt;
  vm().openNoteViewer("missing");
  EXPECT_FALSE(vm().noteViewerOpen());

  vm().openNoteViewer("n1");
  vm().openNoteModal("n1");
  vm().setNoteDraft({" Sync v2 ", "meeting", "agenda"});
  EXPECT_TRUE(vm().saveNoteDraft());
  // The viewer is open on the same note and in read mode, so it takes over the saved text, trimmed
  // as it was stored.
  EXPECT_EQ(vm().noteViewerDraft(), (NoteDraft{"Sync v2", "meeting", "agenda"}));

  vm().switchNoteViewerMode(NoteViewerMode::edit);
  vm().setNoteViewerDraft({"typed", "", ""});
  vm().switchNoteViewerMode(NoteViewerMode::read);  // unsaved edits are dropped
  EXPECT_EQ(vm().noteViewerDraft().title, "Sync v2");

  vm().switchNoteViewerMode(NoteViewerMode::edit);
  vm().setNoteViewerDraft({" Sync v3 ", " t ", " body "});
  EXPECT_TRUE(vm().saveNoteViewerDraft());
  EXPECT_EQ(vm().noteViewerMode(), NoteViewerMode::read);
  EXPECT_EQ(vm().noteViewerDraft(), (NoteDraft{"Sync v3", "t", "body"}));
  EXPECT_EQ(vm().noteActionStatus(), "笔记已保存。");
  EXPECT_EQ(stored().notes[0].title, "Sync v3");
  // Three edits later the note still has the creation time it was loaded with.
  EXPECT_EQ(stored().notes[0].createdAt, createdAt);

  vm().switchNoteViewerMode(NoteViewerMode::edit);
  vm().setNoteViewerDraft({"  ", "", ""});
  EXPECT_FALSE(vm().saveNoteViewerDraft());
  EXPECT_EQ(effects_.alerts, std::vector<std::string>{"笔记标题不能为空。"});
  // A refused save leaves the viewer in edit mode, so what was typed can be corrected.
  EXPECT_EQ(vm().noteViewerMode(), NoteViewerMode::edit);

  vm().deleteNote("n1");
  ScriptedUiEffects::answer(effects_.confirms, true);
  // Deleting the note closes the viewer that showed it. With no note open, saving is refused and
  // switching the mode does nothing, so the mode stays at edit.
  EXPECT_FALSE(vm().noteViewerOpen());
  EXPECT_FALSE(vm().saveNoteViewerDraft());
  vm().switchNoteViewerMode(NoteViewerMode::read);
  EXPECT_EQ(vm().noteViewerMode(), NoteViewerMode::edit);
}

TEST_F(WorkspaceViewModelTest, FeedbackStaysFor2200MsAfterTheLastMessage) {
  open(kSample);
  vm().openNoteModal();
  vm().copyNoteDraft();
  EXPECT_EQ(vm().noteActionStatus(), "当前笔记为空，暂无可复制内容。");
  // The second message comes at 1000 ms and starts the time anew. Had the first timer lived on,
  // the line would be empty at 2200 ms, but it must last until 3200 ms.
  scheduler_.advance(1000ms);
  vm().copyNoteDraft();
  scheduler_.advance(2199ms);
  EXPECT_FALSE(vm().noteActionStatus().empty());
  scheduler_.advance(1ms);
  EXPECT_EQ(vm().noteActionStatus(), "");
  EXPECT_EQ(scheduler_.activeTimers(), 1u) << "only the date timer";

  vm().copyNoteDraft();
  EXPECT_EQ(scheduler_.activeTimers(), 2u);
  // Going away with a message showing must cancel both timers, or they would fire into an object
  // that is gone.
  vm_.reset();
  EXPECT_EQ(scheduler_.activeTimers(), 0u);
}

TEST_F(WorkspaceViewModelTest, TheCollapsedAssistantIsRememberedOpenedByANextStepAndImported) {
  credentials_.secrets["openai"] = "sk-test";
  open(kSample);
  EXPECT_FALSE(vm().assistantCollapsed());
  vm().setAssistantCollapsed(true);
  EXPECT_EQ(vm().takeChanges(), field::assistantCollapsed);
  // The state comes back in a new view-model, so it was written to the store and not just held in
  // memory.
  reopen();
  EXPECT_TRUE(vm().assistantCollapsed());

  // The next step is shown in the panel's output, so its answer opens a collapsed panel.
  vm().runAINextStep(vm().rawTasks().at(0));
  // The request is under way. The panel stays collapsed until there is something to show in it.
  ASSERT_EQ(http_.pendingCount(), 1u);
  EXPECT_TRUE(vm().assistantCollapsed());
  http_.answer(HttpResponse{200, R"({"choices":[{"message":{"content":"Draft it"}}]})"});
  settle();
  EXPECT_FALSE(vm().assistantCollapsed());
  EXPECT_EQ(effects_.reveals, 1);
  reopen();
  // Opening by an answer is remembered like opening by hand.
  EXPECT_FALSE(vm().assistantCollapsed());

  // So does its failure, and a refusal for want of a key: what went wrong is said there too.
  vm().setAssistantCollapsed(true);
  vm().runAINextStep(vm().rawTasks().at(0));
  http_.answer(HttpResponse{500, "{}"});
  settle();
  EXPECT_FALSE(vm().assistantCollapsed());
  vm().setAssistantCollapsed(true);
  credentials_.secrets.clear();
  // Started again after the keys were removed, so the new view-model has none. It refuses without
  // sending a request.
  reopen();
  vm().runAINextStep(vm().rawTasks().at(0));
  EXPECT_EQ(http_.pendingCount(), 0u);
  EXPECT_FALSE(vm().assistantCollapsed());

  // A backup made collapsed collapses; one of an older version has no such member and opens.
  for (const bool collapsed : {true, false}) {
    const std::string backup = collapsed ? R"({"settings":{"assistantCollapsed":true}})"
                                         : R"({"settings":{"language":"zh"}})";
    vm().importPersistedData(1, backup.size());
    ScriptedUiEffects::answer(effects_.confirms, true);
    // The queue of reads is emptied as it is taken, so the next round finds its own read at the
    // front.
    std::exchange(effects_.fileReads, {}).front().answer(backup);
    settle();
    // The rounds go from collapsed to open, so the second, whose backup lacks the member, really
    // has to change something.
    EXPECT_EQ(vm().assistantCollapsed(), collapsed);
    EXPECT_NE(vm().takeChanges() & field::assistantCollapsed, 0u);
  }
}

TEST_F(WorkspaceViewModelTest, AnExportNoticeNamesTheFileAndFolderAndOpensTheFileManagerAtIt) {
  open(kSample);
  const ExportNotice exported{.file = "tallyforge-backup-2025-12-13.json",
                              .folder = "/home/user/Downloads"};
  vm().exportPersistedData();
  EXPECT_TRUE(vm().notice() == Notice(exported));
  EXPECT_EQ(vm().aiStatus(), "已导出：tallyforge-backup-2025-12-13.json");
  // One millisecond short of eight seconds the notice is still there, and the next one removes it.
  scheduler_.advance(7999ms);
  EXPECT_TRUE(vm().notice());
  scheduler_.advance(1ms);
  EXPECT_FALSE(vm().notice());

  // Once the file manager opened at the file, the notice goes.
  vm().exportPersistedData();
  vm().showExportedFile();
  ASSERT_EQ(fileManager_.requests.size(), 1u);
  EXPECT_EQ(fileManager_.requests.front().first.string(),
            "/home/user/Downloads/tallyforge-backup-2025-12-13.json");
  // Asking the file manager is not enough: the notice stays until the answer shows that it opened.
  EXPECT_TRUE(vm().notice());
  fileManager_.answer({});
  EXPECT_FALSE(vm().notice());

  // When it did not, the notice says why, for another eight seconds.
  vm().exportPersistedData();
  // 5000 ms are used up when the failure arrives. Only a restarted timer lets the notice live for
  // a further 7999 ms.
  scheduler_.advance(5000ms);
  vm().showExportedFile();
  fileManager_.answer(Error{ErrorOrigin::file, "no application opens folders"});
  EXPECT_EQ(std::get<ExportNotice>(*vm().notice()).failure, "no application opens folders");
  scheduler_.advance(7999ms);
  EXPECT_TRUE(vm().notice());
  vm().dismissNotice();
  EXPECT_FALSE(vm().notice());
  EXPECT_EQ(scheduler_.activeTimers(), 1u) << "only the date timer";

  // A failed export shows none; an answer after the view-model went away is dropped.
  downloads_.failing = true;
  vm().exportPersistedData();
  EXPECT_FALSE(vm().notice());
  downloads_.failing = false;
  vm().exportPersistedData();
  vm().showExportedFile();
  vm_.reset();
  EXPECT_EQ(scheduler_.activeTimers(), 0u);
  // The answer comes after the view-model is gone. The callback has to notice that and leave the
  // destroyed notice alone.
  fileManager_.answer(Error{ErrorOrigin::file, "late"});
}

TEST_F(WorkspaceViewModelTest, TheFeedbackClearsWhenBothNoteDialogsAreClosed) {
  open(kSample);
  vm().openNoteModal();
  vm().openNoteViewer("n1");
  vm().copyNoteDraft();
  vm().setNoteModalOpen(false);  // the viewer is still open
  EXPECT_FALSE(vm().noteActionStatus().empty());
  vm().closeNoteViewer();
  EXPECT_EQ(vm().noteActionStatus(), "");

  vm().openNoteViewer("n1");
  vm().copyNoteDraft();
  // Deletion closes the viewer, the last dialog that could show the feedback, so the line is
  // cleared as if it had been closed by hand.
  vm().deleteNote("n1");
  ScriptedUiEffects::answer(effects_.confirms, true);
  EXPECT_EQ(vm().noteActionStatus(), "");
}

TEST_F(WorkspaceViewModelTest, CopyingSendsFiveLinesAndReportsTheClipboardsAnswer) {
  open(kSample);
  vm().toggleLanguage();
  vm().openNoteModal();
  // The title is trimmed, and a blank tag and empty content are each copied as "-", so the text
  // keeps its five lines.
  vm().setNoteDraft({" Weekly sync ", "  ", ""});
  for (const bool copied : {true, false}) {
    vm().copyNoteDraft();
    ASSERT_EQ(effects_.copies.size(), 1u);
    EXPECT_EQ(effects_.copies[0].text, "Title: Weekly sync\nTag: -\n\nContent:\n-");
    EXPECT_EQ(vm().noteActionStatus(), "");  // nothing until the clipboard answers
    ScriptedUiEffects::answer(effects_.copies, copied);
    EXPECT_EQ(vm().noteActionStatus(),
              copied ? "Note copied to clipboard." : "Copy failed. Please copy manually.");
    // Lets the message run out, so the next round starts with an empty status.
    scheduler_.advance(2200ms);
  }
  vm().openNoteViewer("n2");
  vm().copyNoteFromViewer();
  EXPECT_EQ(effects_.copies[0].text, "Title: Idea\nTag: idea\n\nContent:\nspaced");
}

TEST_F(WorkspaceViewModelTest, TheCalendarSelectionStaysInTheDisplayedMonth) {
  open(kSample);
  vm().updateCalendar(1);
  // December plus one is month 0 of the next year. The selected 13th is not carried over: a change
  // of month selects the first day.
  EXPECT_EQ(vm().calendar(), (CalendarCursor{0, 2026}));
  EXPECT_EQ(vm().selectedCalendarDate(), "2026-01-01");
  vm().updateCalendar(-1);
  vm().updateCalendar(-1);
  EXPECT_EQ(vm().selectedCalendarDate(), "2025-11-01");
  vm().selectCalendarDate("2025-11-20");
  EXPECT_EQ(vm().selectedCalendarDate(), "2025-11-20");
  vm().takeChanges();
  vm().selectCalendarDate("");
  EXPECT_EQ(vm().takeChanges(), 0u);
  vm().selectCalendarDate("2025-12-05");
  // The date is in December while November is shown, so the selection stays. If it moved, the day
  // panel would describe a day the grid does not display.
  EXPECT_EQ(vm().selectedCalendarDate(), "2025-11-01");
  vm().goToTodayInCalendar();
  EXPECT_EQ(vm().calendar(), (CalendarCursor{11, 2025}));
  EXPECT_EQ(vm().selectedCalendarDate(), "2025-12-13");
  EXPECT_EQ(titlesOf(vm().selectedDateTasks()), std::vector<std::string>{"Call"});
  // All three sample tasks are due in December: t1 and t3 are open, t2 is done.
  EXPECT_EQ(vm().calendarMonthStats(), (MonthStats{.total = 3, .open = 2, .done = 1}));
  // 1 December 2025 is a Monday and weeks begin on Sunday, so one blank cell and 31 days make 32,
  // filled up to five weeks of 7.
  EXPECT_EQ(vm().calendarCells().size(), 35u);
  // One leading cell plus 12 days before it put the 13th at index 13.
  EXPECT_TRUE(vm().calendarCells()[1 + 12].isToday);
}

TEST_F(WorkspaceViewModelTest, TheLanguageSwitchRelabelsAndRecollates) {
  open({.tasks = {{.title = "张", .tag = "张"}, {.title = "李", .tag = "李"}, {.title = "A"}}});
  vm().toggleLanguage();
  vm().setSort(SortKey::titleAsc);
  // The same titles sort differently by language. Chinese order goes by pinyin, li before zhang,
  // and puts Chinese characters ahead of Latin letters, while English order starts with A.
  EXPECT_EQ(titlesOf(vm().tasks()), (std::vector<std::string>{"A", "张", "李"}));
  EXPECT_EQ(vm().tagOptions().task, (std::vector<std::string>{"张", "李"}));
  EXPECT_EQ(vm().sortOptions().back(), (SelectOption{"titleAsc", "Title A-Z"}));
  EXPECT_EQ(vm().weekdays()[0], "Sun");
  EXPECT_EQ(vm().monthLabel(), "December 2025");
  EXPECT_EQ(vm().aiOutput(), "No AI output yet.");

  vm().toggleLanguage();
  EXPECT_EQ(titlesOf(vm().tasks()), (std::vector<std::string>{"李", "张", "A"}));
  EXPECT_EQ(vm().tagOptions().task, (std::vector<std::string>{"李", "张"}));
  EXPECT_EQ(vm().statusOptions()[1], (SelectOption{"In Progress", "进行中"}));
  EXPECT_EQ(vm().weekdays()[0], "周日");
  EXPECT_EQ(vm().monthLabel(), "2025年12月");
  // The switch renames the month but does not move the calendar.
  EXPECT_EQ(vm().calendar(), (CalendarCursor{11, 2025}));
}

// A status or feedback line stays in the language it was written in when the language switches,
// with what fills it (a provider's name) in that language too; a line written after the switch is
// in the new language.
TEST_F(WorkspaceViewModelTest, KeptLinesStayInTheLanguageTheyWereWrittenIn) {
  using Line = std::function<std::string(const WorkspaceViewModel&)>;
  const Line status = [](const WorkspaceViewModel& vm) { return vm.aiStatus(); };
  const Line feedback = [](const WorkspaceViewModel& vm) { return vm.noteActionStatus(); };
  // Each row shows a line in its own way. credentials_ belongs to the fixture, so the key saved by
  // the first row is still there for the daily plan in the second.
  const struct {
    std::function<void(WorkspaceViewModel&)> show;
    Line line;
    std::string chinese;
    std::string english;
  } cases[] = {
      {[this](WorkspaceViewModel& vm) {
         vm.setApiKeyInput("sk-1");
         vm.saveCurrentApiKey();
         vm.setAiPrompt("weekly report");
         vm.runAIDraftToTask();
         http_.answer(HttpResponse{.status = 200, .body = testing::chatReply("no draft here")});
       },
       status, "AI 返回结果不完整。", "AI returned incomplete draft."},
      {[](WorkspaceViewModel& vm) { vm.runAIDailyPlan(); }, status, "AI 正在生成今日计划...",
       "AI is generating your daily plan..."},
      {[](WorkspaceViewModel& vm) { vm.exportPersistedData(); }, status,
       "已导出：tallyforge-backup-2025-12-13.json", "Exported: tallyforge-backup-2025-12-13.json"},
      {[this](WorkspaceViewModel& vm) {
         store_.failWrites = true;
         vm.toggleTaskDone("t1", true);
         // The failure has to happen and be reported while writes still fail, so the loop runs
         // before they are allowed again.
         settle();
         store_.failWrites = false;
       },
       status, "无法保存更改。更改会保留在此窗口中，直到下次成功保存。",
       "Could not save your changes. They are kept in this window until the next successful "
       "save."},
      {[](WorkspaceViewModel& vm) {
         vm.openNoteModal();
         vm.copyNoteDraft();
       },
       feedback, "当前笔记为空，暂无可复制内容。", "This note is empty."},
      {[](WorkspaceViewModel& vm) { vm.setCurrentProvider("custom"); }, status,
       "已切换到 自定义（OpenAI 兼容）。", "Switched to Custom (OpenAI-compatible)."},
  };
  for (const auto& [show, line, chinese, english] : cases) {
    open(kSample);
    // The language is a stored setting. The previous row ended in English, so each row begins by
    // going back to Chinese.
    if (vm().language() != "zh") vm().toggleLanguage();
    show(vm());
    EXPECT_EQ(line(vm()), chinese);
    vm().toggleLanguage();
    // Read again after the switch: the line is kept as it was written and not worded anew.
    EXPECT_EQ(line(vm()), chinese);
    open(kSample);  // in English, as the switch left the settings
    show(vm());
    EXPECT_EQ(line(vm()), english);
  }
}

TEST_F(WorkspaceViewModelTest, DerivedValuesAreComputedOnlyWhenAnInputChanged) {
  open(kSample);
  // What the views read after a command.
  const auto readAll = [&] {
    const WorkspaceViewModel& model = vm();
    (void)model.tasks(), (void)model.notes(), (void)model.stats(), (void)model.tagOptions();
    (void)model.sortOptions(), (void)model.priorityOptions(), (void)model.statusOptions();
    (void)model.calendarCells(), (void)model.selectedDateTasks();
    (void)model.calendarMonthStats(), (void)model.weekdays(), (void)model.monthLabel();
    return model.derivedComputations();
  };
  // The first read fills everything, so this is the baseline for the comparisons that follow.
  const DerivedComputations first = readAll();
  // Twelve values are read and the counts add up to twelve: the three option lists share one
  // counter, which stands at 3.
  EXPECT_EQ(first, (DerivedComputations{1, 1, 1, 1, 3, 1, 1, 1, 1, 1}));

  // Typing in drafts and opening dialogs recomputes nothing.
  vm().openTaskModal();
  vm().setTaskDraft(draftTitled("typing"));
  vm().openNoteViewer("n1");
  vm().setNoteViewerDraft({"typing", "", ""});
  vm().setFilterModalOpen(true);
  EXPECT_EQ(readAll(), first);

  // A status change recomputes what reads the task list, and nothing else.
  vm().toggleTaskDone("t3", true);
  DerivedComputations expected = first;
  // Statistics, tags and the calendar all read the task list. The note list, the option lists and
  // the month's labels do not, and keep their counts.
  ++expected.tasks, ++expected.stats, ++expected.tagOptions, ++expected.calendarCells;
  ++expected.selectedDateTasks, ++expected.calendarMonthStats;
  EXPECT_EQ(readAll(), expected);

  // The task filters leave the note list alone; the note tag does not.
  vm().setFilters({.taskTag = "work"});
  ++expected.tasks;
  EXPECT_EQ(readAll(), expected);
  vm().setFilters({.taskTag = "work", .noteTag = "idea"});
  // The task list is computed again although its own tag is unchanged, because the filters are one
  // input to it. The note list depends on its tag alone.
  ++expected.tasks, ++expected.notes;
  EXPECT_EQ(readAll(), expected);
}

TEST_F(WorkspaceViewModelTest, TodayMovesAtUtcMidnightWhileTheWindowStaysOpen) {
  constexpr std::int64_t kBeforeMidnight = 1765670370000;  // 2025-12-13T23:59:30Z
  // Thirty seconds before midnight UTC. The clock and the scheduler are separate here, so the
  // clock is moved first: a timer that fires has to read the new time.
  clock_.set(kBeforeMidnight);
  open({.tasks = {{.id = "due", .title = "Due on the 13th", .dueDate = "2025-12-13"}}});
  const auto todayCell = [&] {
    for (const CalendarCell& cell : vm().calendarCells()) {
      if (cell.isToday) return cell.dateIso;
    }
    return std::string("none");
  };
  EXPECT_EQ(vm().today(), "2025-12-13");
  EXPECT_EQ(vm().stats().overdue, 0u);
  EXPECT_EQ(todayCell(), "2025-12-13");

  // Through the day the clock's checks change nothing.
  clock_.advance(29'000);
  scheduler_.advance(29s);
  EXPECT_EQ(vm().takeChanges(), 0u);

  clock_.advance(1'000);
  scheduler_.advance(1s);
  // Just the date is marked. The statistics and the calendar cell follow from it when they are
  // next read.
  EXPECT_EQ(vm().takeChanges(), field::today);
  EXPECT_EQ(vm().today(), "2025-12-14");
  EXPECT_EQ(vm().stats().overdue, 1u);
  EXPECT_EQ(todayCell(), "2025-12-14");
  EXPECT_EQ(vm().selectedCalendarDate(), "2025-12-13") << "the selection stays where it was";
  vm().openTaskModal();
  vm().setTaskDraft(draftTitled("new"));
  ASSERT_TRUE(vm().saveTaskDraft());
  EXPECT_EQ(vm().rawTasks().front().createdAt, "2025-12-14T00:00:00.000Z");
  vm().goToTodayInCalendar();
  EXPECT_EQ(vm().selectedCalendarDate(), "2025-12-14");

  // A machine that slept through the next midnight learns the date within a minute of waking.
  clock_.advance(36 * 3'600'000);
  scheduler_.advance(60s);
  EXPECT_EQ(vm().today(), "2025-12-15");

  vm_.reset();
  EXPECT_EQ(scheduler_.activeTimers(), 0u) << "the date timer stops with the view-model";
}

TEST_F(WorkspaceViewModelTest, CommandsThatChangeNothingMarkNothing) {
  open(kSample);
  vm().setView(ViewId::tasks);
  vm().setSort(SortKey::dueDateAsc);
  vm().setFilters({});
  vm().setTaskModalOpen(false);
  vm().setNoteDraft({});
  // The date is selected already, so selecting it again is no change.
  vm().selectCalendarDate("2025-12-13");
  vm().openNoteViewer("missing");
  // No viewer is open, so there is no mode to switch.
  vm().switchNoteViewerMode(NoteViewerMode::edit);
  vm().closeNoteViewer();
  EXPECT_EQ(vm().takeChanges(), 0u);
  // The draft itself did change, which shows that the marks still work after all the commands
  // without effect.
  vm().setNoteViewerDraft({"x", "", ""});
  EXPECT_EQ(vm().takeChanges(), field::noteViewerDraft);
}

TEST_F(WorkspaceViewModelTest, StartingNeverReplacesAWorkspaceEntryItCouldNotRead) {
  for (const char* text : {R"([{"title":"a list"}])", "{broken"}) {
    open();
    // Planted after open(), which would itself have written a proper entry. reopen() then meets
    // the text as a new run would.
    store_.entries[std::string(kWorkspaceEntry)] = text;
    reopen();
    vm().start();
    EXPECT_EQ(store_.entries[std::string(kWorkspaceEntry)], text);
    // An empty window must not look like lost data: the status line says what happened.
    EXPECT_EQ(vm().aiStatus(),
              "无法读取 memory 中保存的工作区，因此列表为空。它将保持原样；在您的第一次更改替换它之前，"
              "其内容会先保存在同一文件的另一个条目中。");
  }
}

TEST_F(WorkspaceViewModelTest, AStoreThatCannotBeOpenedIsNamedAndNeverWritten) {
  open(kSample);
  store_.unreachable = true;
  reopen();
  // Taken before start(), so the comparison at the end covers starting as well as the changes made
  // afterwards.
  const auto entriesBefore = store_.entries;
  vm().start();
  const std::string message =
      "The workspace at memory could not be opened. It is left as it is, and changes made in "
      "this window will not be saved.";
  vm().toggleLanguage();
  EXPECT_EQ(vm().aiStatus(), message);
  vm().openTaskModal();
  vm().setTaskDraft(draftTitled("not saved"));
  // Saving succeeds as far as the window is concerned: the task is there, though it cannot be
  // kept.
  EXPECT_TRUE(vm().saveTaskDraft());
  // The message must outlast the change, or the user could think it was saved.
  EXPECT_EQ(vm().aiStatus(), message);
  EXPECT_EQ(store_.entries, entriesBefore);
}

TEST_F(WorkspaceViewModelTest, AFailedWriteKeepsTheChangeAndSaysSo) {
  open(kSample);
  store_.failWrites = true;
  vm().openTaskModal();
  vm().setTaskDraft(draftTitled("kept"));
  EXPECT_TRUE(vm().saveTaskDraft());
  EXPECT_EQ(vm().rawTasks().front().title, "kept");
  // The save itself reported success. The failure is known only after the write has run on the
  // loop.
  settle();
  EXPECT_EQ(vm().aiStatus(), vm().tt("storageWriteFailed"));
  store_.failWrites = false;
  vm().toggleTaskDone("t1", true);
  // A later change carries everything since the last good write, so the task that failed to be
  // stored is there too.
  EXPECT_EQ(stored().tasks.front().title, "kept");
}

// ---- Undo and redo ----

std::string nextUndoText(const WorkspaceViewModel& vm) {
  // "-" stands for nothing to undo, which is the case at the start and also while a dialog is
  // open.
  return vm.nextUndo() ? describeChange("en", *vm.nextUndo()) : "-";
}

std::string nextRedoText(const WorkspaceViewModel& vm) {
  return vm.nextRedo() ? describeChange("en", *vm.nextRedo()) : "-";
}

TEST_F(WorkspaceViewModelTest, EveryChangeOfTasksAndNotesIsUndoneAndRedoneAndSaved) {
  open(kSample);
  const WorkspaceData loaded = vm().data();
  EXPECT_EQ(nextUndoText(vm()), "-");
  // Moves the clock off the instant of loading, so a stamp made by one of the changes differs from
  // any given then.
  clock_.advance(60'000);
  vm().openTaskModal();
  vm().setTaskDraft(draftTitled("Buy milk"));
  ASSERT_TRUE(vm().saveTaskDraft());
  EXPECT_EQ(nextUndoText(vm()), "add 'Buy milk'");
  vm().toggleTaskDone("t1", true);
  EXPECT_EQ(nextUndoText(vm()), "complete 'Write report'");
  vm().toggleTaskDone("t2", false);
  EXPECT_EQ(nextUndoText(vm()), "reopen 'Pay rent'");
  vm().openTaskModal("t3");
  vm().setTaskDraft(draftTitled("Call mum"));
  ASSERT_TRUE(vm().saveTaskDraft());
  EXPECT_EQ(nextUndoText(vm()), "edit 'Call mum'");
  vm().openNoteModal();
  vm().setNoteDraft({"Plan", "", ""});
  ASSERT_TRUE(vm().saveNoteDraft());
  EXPECT_EQ(nextUndoText(vm()), "add 'Plan'");
  vm().openNoteViewer("n2", NoteViewerMode::edit);
  vm().setNoteViewerDraft({"Idea 2", "", ""});
  ASSERT_TRUE(vm().saveNoteViewerDraft());
  // Closed because undo is held back while a dialog is open.
  vm().closeNoteViewer();
  EXPECT_EQ(nextUndoText(vm()), "edit 'Idea 2'");
  vm().deleteNote("n1");
  ScriptedUiEffects::answer(effects_.confirms, true);
  EXPECT_EQ(nextUndoText(vm()), "delete 'Sync'");
  const WorkspaceData changed = vm().data();

  // Seven changes were made: three adds or edits of tasks and notes by dialog, two toggles, one
  // edit in the viewer and one deletion. Undoing all of them must give exactly what was loaded.
  for (int step = 0; step < 7; ++step) vm().undo();
  EXPECT_EQ(vm().data(), loaded) << "ids, order and every timestamp as they were";
  EXPECT_EQ(stored(), loaded);
  EXPECT_EQ(nextUndoText(vm()), "-");
  // Redo goes forward from the oldest change, so after everything is undone the first one is next.
  EXPECT_EQ(nextRedoText(vm()), "add 'Buy milk'");
  EXPECT_NE(vm().takeChanges() & (field::tasks | field::notes | field::history), 0u);

  for (int step = 0; step < 7; ++step) vm().redo();
  EXPECT_EQ(vm().data(), changed);
  EXPECT_EQ(stored(), changed);
  EXPECT_EQ(nextRedoText(vm()), "-");
}

TEST_F(WorkspaceViewModelTest, SettingsRefusalsAndAnswersNoAreNoChange) {
  open(kSample);
  const WorkspaceData loaded = vm().data();
  vm().toggleLanguage();
  vm().setCurrentProvider("deepseek");
  vm().setApiKeyInput("sk-new");
  vm().saveCurrentApiKey();
  vm().setAssistantCollapsed(true);
  vm().setView(ViewId::notes);
  vm().setFilters({.taskTag = "work"});
  vm().deleteTask("t1");
  ScriptedUiEffects::answer(effects_.confirms, false);
  vm().toggleTaskDone("missing", true);
  vm().openTaskModal();
  vm().setTaskDraft(draftTitled("  "));
  EXPECT_FALSE(vm().saveTaskDraft());
  // Closed before the check, since an open dialog alone would make nextUndo() null and hide a
  // change that was wrongly recorded.
  vm().setTaskModalOpen(false);
  EXPECT_EQ(vm().nextUndo(), nullptr);

  // Undoing an import gives back the tasks and notes; the settings it brought stay, keys too.
  const std::string backup =
      R"({"tasks":[{"id":"x","title":"Imported"}],"settings":{"language":"zh","aiProvider":"openai"}})";
  vm().importPersistedData(1, backup.size());
  ScriptedUiEffects::answer(effects_.confirms, true);
  std::exchange(effects_.fileReads, {}).front().answer(backup);
  settle();
  ASSERT_EQ(vm().rawTasks().size(), 1u);
  EXPECT_EQ(nextUndoText(vm()), "import a backup");
  vm().undo();
  EXPECT_EQ(vm().data(), loaded);
  EXPECT_EQ(stored(), loaded);
  EXPECT_EQ(vm().language(), "zh");
  EXPECT_EQ(vm().aiProvider(), "openai");
  // The key was saved before the import and belongs to another provider than the one imported.
  // Neither the import nor its undo removes it.
  EXPECT_EQ(credentials_.secrets["deepseek"], "sk-new");
  EXPECT_EQ(nextRedoText(vm()), "import a backup");
}

// An open dialog's draft was made from the records as they are: while one is open nothing is
// undone, and the buttons say so.
TEST_F(WorkspaceViewModelTest, UndoWaitsUntilNoDialogIsOpen) {
  open(kSample);
  vm().toggleTaskDone("t3", true);
  vm().undo();
  vm().toggleTaskDone("t1", true);
  // Each function opens its dialog when given true and closes it when given false, so the same
  // steps serve all four.
  const std::vector<std::function<void(bool)>> dialogs = {
      [&](bool open) { open ? vm().openTaskModal("t1") : vm().setTaskModalOpen(false); },
      [&](bool open) { open ? vm().openNoteModal("n1") : vm().setNoteModalOpen(false); },
      [&](bool open) { open ? vm().openNoteViewer("n1") : vm().closeNoteViewer(); },
      [&](bool open) { vm().setFilterModalOpen(open); },
  };
  for (const auto& dialog : dialogs) {
    dialog(true);
    EXPECT_EQ(vm().nextUndo(), nullptr);
    vm().undo();
    vm().redo();
    // Both calls were made with a dialog open, so neither may have touched the task.
    EXPECT_EQ(vm().rawTasks()[0].status, "Done");
    dialog(false);
    // Undo was only held back, not lost: once the dialog is closed the same change is on offer
    // again.
    EXPECT_EQ(nextUndoText(vm()), "complete 'Write report'");
  }
}

TEST_F(WorkspaceViewModelTest, ADeleteOrImportLeavesANoticeWhoseUndoBringsItBack) {
  open(kSample);
  const WorkspaceData loaded = vm().data();
  vm().deleteTask("t2");
  ScriptedUiEffects::answer(effects_.confirms, true);
  ASSERT_TRUE(vm().notice());
  // The notice is one of several kinds. A null pointer here would mean that a deletion left a
  // notice of another kind.
  const auto* deleted = std::get_if<ChangeNotice>(&*vm().notice());
  ASSERT_NE(deleted, nullptr);
  EXPECT_EQ(changeNoticeText("en", deleted->change), "Task deleted: Pay rent");
  scheduler_.advance(7999ms);
  EXPECT_TRUE(vm().notice());
  vm().undo();
  // The notice goes together with its timer, as the count of active timers below confirms.
  EXPECT_FALSE(vm().notice()) << "its change is undone";
  EXPECT_EQ(vm().data(), loaded);
  EXPECT_EQ(scheduler_.activeTimers(), 1u) << "only the date timer";

  // It goes by itself after eight seconds, and at once when a later change would be undone first.
  vm().redo();
  vm().deleteNote("n1");
  ScriptedUiEffects::answer(effects_.confirms, true);
  scheduler_.advance(8000ms);
  EXPECT_FALSE(vm().notice());
  vm().deleteNote("n2");
  ScriptedUiEffects::answer(effects_.confirms, true);
  EXPECT_TRUE(vm().notice());
  vm().toggleTaskDone("t1", true);
  // Undo would now reverse the completed task and not the deletion the notice speaks of, so the
  // notice must not offer it any longer.
  EXPECT_FALSE(vm().notice());

  // Adding and editing show their outcome in place: no notice, and an export's stays.
  vm().exportPersistedData();
  vm().toggleTaskDone("t1", false);
  ASSERT_TRUE(vm().notice());
  // An export's notice is bound to no change, so a toggle does not remove it.
  EXPECT_TRUE(std::holds_alternative<ExportNotice>(*vm().notice()));
}

TEST_F(WorkspaceViewModelTest, TheSearchNarrowsBothListsTogetherWithTheFiltersAndTheSort) {
  open({.tasks = {{.id = "t1", .title = "季度报告", .tag = "work", .priority = "Low",
                   .dueDate = "2025-12-02"},
                  {.id = "t2", .title = "Report draft", .tag = "home", .priority = "High",
                   .dueDate = "2025-12-01"},
                  {.id = "t3", .title = "Call", .priority = "Medium",
                   .description = "about the ＲＥＰＯＲＴ"},
                  {.id = "t4", .title = "Shop", .tag = "report"}},
        .notes = {{.id = "n1", .title = "会议", .content = "讨论季度报告"},
                  {.id = "n2", .title = "Idea", .tag = "Report"},
                  {.id = "n3", .title = "Other"}}});
  // Works for both lists, as each holds references to records and needs get() to reach the id.
  const auto ids = [](const auto& records) {
    std::vector<std::string> kept;
    for (const auto& record : records) kept.push_back(record.get().id);
    return kept;
  };

  vm().setSearchQuery("report");
  EXPECT_EQ(vm().takeChanges() & (field::searchQuery), field::searchQuery);
  // Title, tag or description; full-width letters too; in the sort's order, undated last.
  EXPECT_EQ(ids(vm().tasks()), (std::vector<std::string>{"t2", "t3", "t4"}));
  EXPECT_EQ(ids(vm().notes()), (std::vector<std::string>{"n2"}));
  vm().setSort(SortKey::priorityHigh);
  EXPECT_EQ(ids(vm().tasks()), (std::vector<std::string>{"t2", "t3", "t4"}));
  vm().setFilters({.taskTag = "home", .noteTag = "idea"});
  EXPECT_EQ(ids(vm().tasks()), (std::vector<std::string>{"t2"}));
  // The search keeps n2, but its tag is "Report", not "idea". Search and filter must both agree,
  // so no note is left.
  EXPECT_EQ(ids(vm().notes()), (std::vector<std::string>{}));
  vm().setFilters({});

  vm().setSearchQuery("报告");
  EXPECT_EQ(ids(vm().tasks()), (std::vector<std::string>{"t1"}));
  EXPECT_EQ(ids(vm().notes()), (std::vector<std::string>{"n1"}));
  vm().setSearchQuery("季度 报告 会议");
  // Every word has to occur, though not in the same member: the note has one in its title and the
  // others in its content. The task lacks the third word.
  EXPECT_EQ(ids(vm().notes()), (std::vector<std::string>{"n1"}));
  EXPECT_EQ(ids(vm().tasks()), (std::vector<std::string>{}));

  // A change of a record while a search is typed is searched as it now reads.
  vm().setSearchQuery("shop");
  vm().openTaskModal("t4");
  vm().setTaskDraft({.title = "Groceries", .tag = "report", .priority = "Medium", .status = "Open"});
  ASSERT_TRUE(vm().saveTaskDraft());
  // The new title no longer holds "shop". A search text kept from before the edit would still find
  // the task.
  EXPECT_EQ(ids(vm().tasks()), (std::vector<std::string>{}));
  vm().setSearchQuery("groc");
  EXPECT_EQ(ids(vm().tasks()), (std::vector<std::string>{"t4"}));

  // The calendar shows every task and asks which ones the search keeps.
  EXPECT_TRUE(vm().searchKeeps(vm().rawTasks()[3]));
  EXPECT_FALSE(vm().searchKeeps(vm().rawTasks()[0]));
  vm().setSearchQuery("");
  // An empty query is no filter: all four tasks are back.
  EXPECT_EQ(ids(vm().tasks()).size(), 4u);
  EXPECT_TRUE(vm().searchKeeps(vm().rawTasks()[0]));
}

}  // namespace
}  // namespace tessellon

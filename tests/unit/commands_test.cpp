/*
 * Drives the view model by command name and JSON arguments, as a caller outside C++ would, and
 * checks both what is refused and what takes effect. Each call goes through runCommand, which gets
 * the view model and a separate ShellState; the dialog's unapplied filter choices live in the
 * latter. Storage, clock, network, timers and prompts are test doubles, so results depend only on
 * the seeded task, the seeded note and a fixed time. The last test walks the published list of
 * command shapes and runs each one, so that list cannot drift from what the commands accept.
 */
#include "support/memory_downloads.hpp"
#include "support/memory_snapshot_folder.hpp"
#include "support/recording_file_manager.hpp"
#include "support/scripted_http_client.hpp"
#include "session/commands.hpp"

#include <gtest/gtest.h>

#include <set>

#include "platform/icu_locale_services.hpp"
#include "views/regions.hpp"
#include "support/fake_credential_store.hpp"
#include "support/fixed_clock.hpp"
#include "support/manual_scheduler.hpp"
#include "support/memory_key_value_store.hpp"
#include "support/scripted_ui_effects.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

using Json = nlohmann::ordered_json;

// Declaration order matters here: the doubles are built first, then the workspace is seeded, and
// the view model comes last because it takes the others by their ports. Destruction runs in
// reverse, so the view model goes before anything it was given.
class CommandsTest : public ::testing::Test {
 protected:
  // Discards the changes recorded while the view model was built, so a later takeChanges() reports
  // only what the test's own commands did.
  void SetUp() override { vm_.takeChanges(); }
  // The refusal's text; nothing when the command ran.
  std::optional<std::string> run(std::string_view name, std::string_view args) {
    // Json::parse throws on malformed text, so args must be valid JSON even in refusal tests; what
    // is tested is the shape of the arguments, not their syntax.
    const auto ran = runCommand(vm_, shell_, name, Json::parse(args));
    if (ran) return std::nullopt;
    return ran.error().message;
  }

  // Holds state the view model does not, such as pendingFilters, and is kept across run() calls so
  // that one command can build on the one before.
  ShellState shell_;
  testing::MemoryKeyValueStore store_;
  testing::FakeCredentialStore credentials_;
  testing::FixedClock clock_{1765627629000};  // 2025-12-13T12:07:09Z
  testing::FixedRandom random_;
  testing::ManualScheduler scheduler_;
  IcuLocaleServices locale_;
  testing::ScriptedUiEffects effects_;
  testing::ScriptedHttpClient http_;
  testing::MemoryDownloads downloads_;
  testing::RecordingFileManager fileManager_;
  testing::MemorySnapshotFolder snapshots_;
  ProviderEndpoints endpoints_;
  // An initializer with a side effect: it saves task t1 and note n1 into store_. It has to stand
  // after store_ and before vm_, or the view model would be built over an empty store.
  bool seeded_ = saveWorkspace(store_, {.tasks = {{.id = "t1", .title = "one"}},
                                        .notes = {{.id = "n1", .title = "note"}}})
                     .has_value();
  WorkspaceViewModel vm_{
      WorkspacePorts{{store_, credentials_, clock_, random_, scheduler_, locale_, http_, downloads_,
                      endpoints_, fileManager_, snapshots_},
                     effects_}};
};

// Covers unknown names, missing, extra and wrongly typed fields, and values outside the allowed
// set. A refusal must come before any effect, so nothing may be half applied.
TEST_F(CommandsTest, ArgumentsOfTheWrongShapeAreRefusedAndChangeNothing) {
  // Some rows differ from an accepted call by a single detail: the first setFilters lacks only
  // noteTag, 2025-02-30 has the form of a date but is no day, and step 1.0 parses as a
  // floating-point number, not as an integer. Enumerated values are matched by case too, hence
  // "titleasc".
  const std::vector<std::pair<std::string, std::string>> refused{
      {"noSuchCommand", "{}"},
      {"setSort", R"({"value":"titleasc"})"},
      {"setSort", R"({})"},
      {"setFilters",
       R"({"filters":{"taskPriority":"","taskStatus":"","taskStartDate":"","taskEndDate":"","taskTag":""}})"},
      {"setFilters",
       R"({"filters":{"taskPriority":"Urgent","taskStatus":"","taskStartDate":"","taskEndDate":"","taskTag":"","noteTag":""}})"},
      {"setFilters",
       R"({"filters":{"taskPriority":"","taskStatus":"","taskStartDate":"2025-02-30","taskEndDate":"","taskTag":"","noteTag":""}})"},
      {"setFilters",
       R"({"filters":{"taskPriority":"","taskStatus":"","taskStartDate":"","taskEndDate":"","taskTag":1,"noteTag":""}})"},
      {"setTaskModalOpen", R"({"open":"true"})"},
      {"setTaskModalOpen", R"({"open":true,"extra":1})"},
      {"setTaskDraft", R"({"field":"aiTip","value":"x"})"},
      {"setTaskDraft", R"({"field":"priority","value":"Urgent"})"},
      {"setTaskDraft", R"({"draft":{"title":"x"}})"},
      {"setNoteDraft", R"({"field":"title"})"},
      {"openNoteViewer", R"({"id":"n1","mode":"write"})"},
      {"switchNoteViewerMode", R"({"mode":1})"},
      {"openTaskModalForDate", R"({"date":"soon"})"},
      {"toggleTaskDone", R"({"id":"t1","done":"yes"})"},
      {"toggleTaskDone", R"({"id":"t1"})"},
      {"updateCalendar", R"({"step":2})"},
      {"updateCalendar", R"({"step":1.0})"},
      {"updateCalendar", R"({"step":"1"})"},
      {"selectCalendarDate", R"({"date":"2025-12-32"})"},
      {"deleteTask", R"({"id":["t1"]})"},
      {"saveTaskDraft", R"({"now":true})"},
      {"setQuickAddText", R"({"place":"sidebar","value":"x"})"},
      {"addQuickTask", R"({"place":"tasks"})"},
      {"keepInQuickAddTitle", R"({"place":"day","text":1})"},
  };
  for (const auto& [name, args] : refused) {
    EXPECT_TRUE(run(name, args).has_value()) << name << " " << args;
  }
  // Checked once after the whole table: a single refused row that recorded a change would leave a
  // bit set here.
  EXPECT_EQ(vm_.takeChanges(), 0u);
  EXPECT_TRUE(effects_.alerts.empty() && effects_.confirms.empty());
}

// Some commands take more than one argument shape, such as one field or a whole draft. Steps share
// one view model and run in order, so later expectations rest on earlier commands.
TEST_F(CommandsTest, EachShapeOfACommandReachesTheViewModel) {
  EXPECT_EQ(run("setTaskDraft", R"({"field":"title","value":" typed "})"), std::nullopt);
  // The spaces around the text survive: a draft keeps what was typed, with no trimming at this
  // stage.
  EXPECT_EQ(vm_.taskDraft().title, " typed ");
  EXPECT_EQ(
      run("setTaskDraft",
          R"({"draft":{"title":"a","tag":"b","priority":"Low","status":"Done","dueDate":"2025-12-24","description":"c"}})"),
      std::nullopt);
  // The whole-draft shape replaces all fields at once, so the title typed just before is gone.
  EXPECT_EQ(vm_.taskDraft(), (TaskDraft{"a", "b", "Low", "Done", "2025-12-24", "c"}));
  EXPECT_EQ(run("setNoteViewerDraft", R"({"field":"content","value":"body"})"), std::nullopt);
  EXPECT_EQ(vm_.noteViewerDraft().content, "body");

  EXPECT_EQ(
      run("setFilters",
          R"({"filters":{"taskPriority":"High","taskStatus":"","taskStartDate":"2025-12-01","taskEndDate":"","taskTag":"","noteTag":"x"}})"),
      std::nullopt);
  EXPECT_EQ(vm_.filters().taskStartDate, "2025-12-01");
  EXPECT_EQ(vm_.filters().noteTag, "x");

  // The two shapes of the same command: a checkbox's value and checked pair, where checked
  // decides, and a plain done flag. The first marks t1 Done, the second reopens it.
  EXPECT_EQ(run("toggleTaskDone", R"({"id":"t1","value":"on","checked":true})"), std::nullopt);
  EXPECT_EQ(vm_.rawTasks()[0].status, "Done");
  EXPECT_EQ(run("toggleTaskDone", R"({"id":"t1","done":false})"), std::nullopt);
  EXPECT_EQ(vm_.rawTasks()[0].status, "Open");

  EXPECT_EQ(run("openNoteViewer", R"({"id":"n1","mode":"edit"})"), std::nullopt);
  EXPECT_EQ(vm_.noteViewerMode(), NoteViewerMode::edit);
  EXPECT_EQ(run("updateCalendar", R"({"step":-1})"), std::nullopt);
  // One step back from the fixed clock's December 2025 selects the first day of November, not the
  // 13th.
  EXPECT_EQ(vm_.selectedCalendarDate(), "2025-11-01");
  EXPECT_EQ(run("openTaskModal", R"({"id":"t1"})"), std::nullopt);
  EXPECT_EQ(vm_.editingTaskId(), "t1");
  EXPECT_EQ(run("deleteTask", R"({"id":"t1"})"), std::nullopt);
  // Deleting asks the user first; exactly one confirmation has been recorded up to this point.
  EXPECT_EQ(effects_.confirms.size(), 1u);

  EXPECT_EQ(run("setQuickAddText", R"({"place":"day","value":"Call fri"})"), std::nullopt);
  EXPECT_EQ(run("keepInQuickAddTitle", R"({"place":"day","text":"fri"})"), std::nullopt);
  // The word is remembered under the place it was typed in, here the day view's field.
  EXPECT_EQ(vm_.quickAdd(QuickAddPlace::day).kept, std::vector<std::string>{"fri"});
  // Enter carries the field's text, whatever inputs came before it.
  EXPECT_EQ(run("addQuickTask", R"({"place":"tasks","value":"Report #work"})"), std::nullopt);
  EXPECT_EQ(vm_.rawTasks()[0].title, "Report");
  EXPECT_EQ(vm_.rawTasks()[0].tag, "work");
}

// While the dialog is open, edits go to shell_.pendingFilters and the list keeps its current
// filters. Only applying carries the copy over to the view model.
TEST_F(CommandsTest, TheFilterDialogEditsItsCopyThenAppliesOrResetsIt) {
  EXPECT_EQ(run("setFilterModalOpen", R"({"open":true})"), std::nullopt);
  EXPECT_EQ(run("setPendingFilter", R"({"field":"taskStatus","value":"Done"})"), std::nullopt);
  EXPECT_EQ(run("setPendingFilter", R"({"field":"noteTag","value":"ideas"})"), std::nullopt);
  EXPECT_EQ(shell_.pendingFilters.taskStatus, "Done");
  EXPECT_EQ(vm_.filters(), TaskFilters{}) << "the copy reaches the filters only on Apply";

  // Applying takes no arguments: it reads the copy gathered by the earlier setPendingFilter calls
  // and also closes the dialog.
  EXPECT_EQ(run("applyPendingFilters", "{}"), std::nullopt);
  EXPECT_EQ(vm_.filters().taskStatus, "Done");
  EXPECT_EQ(vm_.filters().noteTag, "ideas");
  EXPECT_FALSE(vm_.filterModalOpen());

  // A reset must clear both sides. If the copy kept "Done", the next Apply would bring back the
  // filter just removed.
  EXPECT_EQ(run("resetFilters", "{}"), std::nullopt);
  EXPECT_EQ(vm_.filters(), TaskFilters{});
  EXPECT_EQ(shell_.pendingFilters, TaskFilters{});
}

// Runs each listed shape with its own sample arguments. The commands share one view model, so they
// run against whatever state the earlier ones left.
TEST_F(CommandsTest, EveryShapeListedIsOneTheCommandTakes) {
  std::set<std::string> names;
  for (const Json& shape : commandShapes()) {
    const std::string name = shape["name"].get<std::string>();
    names.insert(name);
    const auto refusal = run(name, shape["args"].dump());
    // A placeholder value may be refused, but only by the command itself.
    if (refusal) {
      // The exact text matters: an unknown command name or another kind of refusal reads
      // differently and fails the test.
      EXPECT_EQ(*refusal, "arguments do not fit command " + name) << shape.dump();
    }
  }
  // An empty list would pass the loop without checking anything, so two known names must be
  // present.
  EXPECT_TRUE(names.contains("setPendingFilter") && names.contains("importPersistedData"));
}

}  // namespace
}  // namespace tessellon

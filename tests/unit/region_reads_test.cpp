/*
 * Sends a long chain of page commands to a view-model on fake ports and compares the drawn regions
 * and row lists before and after each one. A difference must come with a changed field that the
 * region, a region inside it, or the row list declares. Changes come from two sources, the
 * view-model's own record and a comparison of shell states, and both are joined for each step. The
 * steps share one state, so an earlier command decides what a later one can show.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "platform/icu_locale_services.hpp"
#include "session/commands.hpp"
#include "support/fake_credential_store.hpp"
#include "support/fixed_clock.hpp"
#include "support/manual_scheduler.hpp"
#include "support/memory_downloads.hpp"
#include "support/memory_key_value_store.hpp"
#include "support/memory_snapshot_folder.hpp"
#include "support/recording_file_manager.hpp"
#include "support/scripted_http_client.hpp"
#include "support/scripted_ui_effects.hpp"
#include "views/regions.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

using Json = nlohmann::ordered_json;

// The fields a region shows, with those of the regions drawn inside it.
FieldSet readsWithin(const Region& region) {
  // Starts from the region's own fields and adds those of its children, each of which adds its own
  // children's in turn. A parent's markup contains the nested markup, so a change inside shows in
  // the parent as well.
  FieldSet reads = region.reads;
  for (const Region& inner : regions()) {
    if (inner.parent == region.name) reads |= readsWithin(inner);
  }
  return reads;
}

class RegionReadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An assertion in SetUp stops the test before its body when the save fails, instead of letting
    // the steps run on an empty workspace. The tasks include two with the id t1, one of them done.
    ASSERT_TRUE(saveWorkspace(
        store_,
        {.tasks = {{.id = "t1", .title = "Write", .tag = "work", .dueDate = "2025-12-12"},
                   {.id = "t1", .title = "Same id", .status = "Done"},
                   {.id = "t2", .title = "Plan", .priority = "Low", .dueDate = "2025-12-20"}},
         .notes = {{.id = "n1", .title = "Plan", .tag = "ideas"},
                   {.id = "n2", .title = "Gone", .content = "a\nb"}}}));
    vm_ = std::make_unique<WorkspaceViewModel>(WorkspacePorts{
        {store_, credentials_, clock_, random_, scheduler_, locale_, http_, downloads_, endpoints_,
         fileManager_, snapshots_},
        effects_});
    // Drops the changes noted while setting up, so the first step answers only for its own.
    vm_->takeChanges();
  }

  // Each region's markup, and each row list's rows under the list's container id.
  std::map<std::string_view, std::string> drawAll() {
    const ViewContext context{*vm_, locale_, shell_};
    std::map<std::string_view, std::string> drawn;
    // The first region is left out here and in the test's loop alike. The two must agree, since
    // the test looks drawings up with at(), which throws for a name that was not drawn.
    for (const Region& region : regions().subspan(1)) {
      drawn[region.name] = region.render(context).str();
      for (const RowList& list : region.rowLists) {
        const auto rows = list.rows(context);
        // The lookup creates the entry even when the list has no rows, so an empty list compares
        // as an empty string. Region names and container ids share this map, so a container id
        // equal to a region name would mix the two texts.
        std::string& markup = drawn[list.container];
        for (std::size_t row = 0; row < rows->size(); ++row) {
          // The rows are joined in order, so a new order shows as a difference even when the same
          // rows remain.
          markup += rows->render(row, rows->id(row)).str();
        }
      }
    }
    return drawn;
  }

  testing::MemoryKeyValueStore store_;
  testing::FakeCredentialStore credentials_;
  // This is 2025-12-13T12:07:09Z, so the task due on 2025-12-12 is a day late and the one due on
  // 2025-12-20 is still ahead in the same month.
  testing::FixedClock clock_{1765627629000};
  testing::FixedRandom random_;
  testing::ManualScheduler scheduler_;
  IcuLocaleServices locale_;
  testing::ScriptedUiEffects effects_;
  testing::ScriptedHttpClient http_;
  testing::MemoryDownloads downloads_;
  testing::RecordingFileManager fileManager_;
  testing::MemorySnapshotFolder snapshots_;
  ProviderEndpoints endpoints_;
  ShellState shell_;
  // Stays the last member, so that it is destroyed before the ports it was built with.
  std::unique_ptr<WorkspaceViewModel> vm_;
};

// A region is drawn again only when a field it reads changed, so a field its markup shows but
// that it does not declare would leave the page stale. Each step is a command the page may send.
TEST_F(RegionReadsTest, EveryChangeOfARegionsMarkupComesWithAFieldItReads) {
  // Many steps only prepare for others: the API key is saved before the assistant is asked, an
  // editor is opened before a draft field is typed, and changes are made before they are undone
  // and redone. The language is switched again with the shortcuts and the snapshot dialog open,
  // since their text is drawn only then. When adding a step, check what the later ones expect to
  // find open, selected or still present.
  const std::vector<std::pair<const char*, Json>> steps{
      {"toggleLanguage", Json::object()},
      {"handleAddByView", Json::object()},
      {"setTaskDraft", {{"field", "title"}, {"value", "typed"}}},
      {"setTaskDraft", {{"field", "dueDate"}, {"value", "2025-12-20"}}},
      {"setApiKeyInput", {{"value", "sk-1"}}},
      {"saveCurrentApiKey", Json::object()},
      {"runAINextStep", {{"id", "t1"}}},
      {"setAssistantCollapsed", {{"collapsed", true}}},
      {"openTaskModal", {{"id", "t1"}}},
      {"openNoteModal", {{"id", "n1"}}},
      {"setNoteDraft", {{"field", "tag"}, {"value", "typed"}}},
      {"copyNoteDraft", Json::object()},
      {"openNoteViewer", {{"id", "n1"}}},
      {"switchNoteViewerMode", {{"mode", "edit"}}},
      {"setNoteViewerDraft", {{"field", "content"}, {"value", "typed"}}},
      {"saveNoteViewerDraft", Json::object()},
      {"setFilterModalOpen", {{"open", true}}},
      {"setPendingFilter", {{"field", "taskTag"}, {"value", "work"}}},
      {"applyPendingFilters", Json::object()},
      {"setFilterModalOpen", {{"open", true}}},
      {"setView", {{"view", "notes"}}},
      {"setPendingFilter", {{"field", "noteTag"}, {"value", "ideas"}}},
      {"resetFilters", Json::object()},
      {"setView", {{"view", "tasks"}}},
      {"setQuickAddText", {{"place", "tasks"}, {"value", "Plan fri #work"}}},
      {"keepInQuickAddTitle", {{"place", "tasks"}, {"text", "fri"}}},
      {"addQuickTask", {{"place", "tasks"}, {"value", "Plan fri #work !1"}}},
      {"toggleTaskDone", {{"id", "t1"}, {"done", true}}},
      {"setSort", {{"value", "titleAsc"}}},
      {"closeFilterDialog", Json::object()},
      {"closeNoteViewer", Json::object()},
      {"closeNoteEditor", Json::object()},
      {"closeTaskEditor", Json::object()},
      {"handleAddByView", Json::object()},
      {"setTaskDraft", {{"field", "title"}, {"value", "New"}}},
      {"saveTaskDraft", Json::object()},
      {"deleteTask", {{"id", "t2"}}},
      {"setView", {{"view", "notes"}}},
      {"deleteNote", {{"id", "n2"}}},
      {"setView", {{"view", "calendar"}}},
      {"updateCalendar", {{"step", 1}}},
      {"selectCalendarDate", {{"date", "2026-01-09"}}},
      {"goToTodayInCalendar", Json::object()},
      {"selectCalendarDate", {{"date", "2025-12-20"}}},
      {"setQuickAddText", {{"place", "day"}, {"value", "明天 买菜"}}},
      {"addQuickTask", {{"place", "day"}, {"value", "买菜"}}},
      {"openTaskModalForDate", {{"date", "2025-12-20"}}},
      {"closeTaskEditor", Json::object()},
      {"toggleTaskDone", {{"id", "t1"}, {"done", false}}},
      {"setView", {{"view", "tasks"}}},
      {"toggleLanguage", Json::object()},
      {"setAssistantCollapsed", {{"collapsed", false}}},
      {"exportPersistedData", Json::object()},
      {"toggleLanguage", Json::object()},
      {"dismissNotice", Json::object()},
      {"undo", Json::object()},
      {"redo", Json::object()},
      {"openTaskModal", {{"id", "t1"}}},
      {"undo", Json::object()},
      {"closeTaskEditor", Json::object()},
      {"undo", Json::object()},
      {"openShortcuts", Json::object()},
      {"toggleLanguage", Json::object()},
      {"closeShortcuts", Json::object()},
      {"openSnapshotDialog", Json::object()},
      {"toggleLanguage", Json::object()},
      {"closeSnapshotDialog", Json::object()},
  };
  for (const auto& [name, args] : steps) {
    const auto before = drawAll();
    // The shell state is compared by value, so a copy from before the command is needed to find
    // out what changed in it.
    const ShellState shellBefore = shell_;
    ASSERT_TRUE(runCommand(*vm_, shell_, name, args)) << name;
    // Answers a waiting copy request as successful before the changes are collected, so that its
    // outcome is drawn and counted in the step that asked for it.
    if (effects_.copies.size() == 1) testing::ScriptedUiEffects::answer(effects_.copies, true);
    while (!effects_.confirms.empty()) testing::ScriptedUiEffects::answer(effects_.confirms, true);
    // The view-model reports its changes once and then starts afresh, while the shell's are worked
    // out from the two states. Leaving out either half would report regions as undeclared although
    // their field did change.
    const FieldSet changes = vm_->takeChanges() | shellChanges(shellBefore, shell_);
    const auto after = drawAll();
    for (const Region& region : regions().subspan(1)) {
      if (before.at(region.name) != after.at(region.name)) {
        // A zero result means the page would keep the old markup, because nothing the region reads
        // was marked as changed.
        EXPECT_NE(readsWithin(region) & changes, 0u) << region.name << " after " << name;
      }
      for (const RowList& list : region.rowLists) {
        if (before.at(list.container) == after.at(list.container)) continue;
        // The region's own fields are left out on purpose of this test: rows are checked against
        // what their list declares, so a field missing there fails even if the region around it
        // reads that field.
        EXPECT_NE((list.reads | list.drawnWith) & changes, 0u) << list.container << " after " << name;
      }
    }
  }
  // The request comes from runAINextStep, the seventh step, and is never answered here. A count of
  // one at the end also shows that no later step sent another that is still waiting.
  EXPECT_EQ(http_.pendingCount(), 1u) << "the assistant was busy for the steps after the request";
}

}  // namespace
}  // namespace tessellon

/*
 * Runs page commands one after another against a real view-model with fake ports, drawing the
 * regions and their rows before and after each command. Where a drawing differs, the fields the
 * command changed must overlap the fields declared for that region or row list. The check goes one
 * way: a declared field may change without altering the markup, but markup may not change without
 * a declared field. State carries over from step to step, so the order of the commands is part of
 * the test.
 */
#include "support/memory_downloads.hpp"
#include "support/scripted_http_client.hpp"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/icu_locale_services.hpp"
#include "session/commands.hpp"
#include "support/fake_credential_store.hpp"
#include "support/fixed_clock.hpp"
#include "support/manual_scheduler.hpp"
#include "support/memory_key_value_store.hpp"
#include "support/scripted_ui_effects.hpp"
#include "views/regions.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::int64_t kNoon = 1765627629000;  // 2025-12-13T12:07:09Z

// What one region shows: its own markup and the markup of each row of its lists.
struct Drawing {
  std::string markup;
  // Keyed by the list's container id, with one string per row, so a row added, removed or moved
  // makes two drawings differ.
  std::map<std::string, std::vector<std::string>> rows;

  bool operator==(const Drawing&) const = default;
};

// The fields a region's markup may depend on: its own and those of the regions drawn inside it.
FieldSet inputsOf(const Region& region) {
  // Works down the tree by parent name, so a region nested two levels deep still counts for the
  // outermost one. The recursion ends only because the parent links form no loop.
  FieldSet inputs = region.reads;
  for (const Region& inner : regions()) {
    if (inner.parent == region.name) inputs |= inputsOf(inner);
  }
  return inputs;
}

class RegionInputsTest : public ::testing::Test {
 protected:
  // The store is filled before the view-model is built on it. Two tasks share the id t1, so the
  // rows are also drawn with a duplicate id.
  RegionInputsTest() {
    WorkspaceData data;
    data.tasks = {
        {.id = "t1", .title = "Report", .tag = "work", .priority = "High", .dueDate = "2025-12-12"},
        {.id = "t1", .title = "Same id", .status = "Done", .dueDate = "2025-12-20"},
        {.id = "t2", .title = "Plan", .tag = "life", .priority = "Low", .status = "In Progress"},
    };
    data.notes = {{.id = "n1", .title = "Idea", .tag = "idea", .content = "a\nb"}};
    saveWorkspace(store_, data);
    vm_ = std::make_unique<WorkspaceViewModel>(WorkspacePorts{
        {store_, credentials_, clock_, random_, scheduler_, locale_, http_, downloads_, endpoints_},
        effects_});
    // Empties the record of changes from setting up, which would otherwise be credited to the
    // first step and could hide a missing declaration.
    vm_->takeChanges();
  }

  Drawing draw(const Region& region) const {
    const ViewContext context{*vm_, locale_, shell_};
    Drawing drawing{region.render(context).str(), {}};
    for (const RowList& list : region.rowLists) {
      const auto rows = list.rows(context);
      auto& markup = drawing.rows[std::string(list.container)];
      // Rows are drawn by index and also handed their id; with two rows called t1, the index is
      // what tells them apart.
      for (std::size_t row = 0; row < rows->size(); ++row) {
        markup.push_back(rows->render(row, rows->id(row)).str());
      }
    }
    return drawing;
  }

  // Runs one page command and checks that every region whose drawing changed declared a
  // field that the command changed.
  void step(const std::string& name, const Json& args = Json::object()) {
    std::map<std::string_view, Drawing> before;
    for (const Region& region : regions()) before[region.name] = draw(region);
    ASSERT_FALSE(runCommand(*vm_, name, args).has_value()) << name;
    while (!effects_.confirms.empty()) testing::ScriptedUiEffects::answer(effects_.confirms, true);
    // Taken only after the confirmations are answered, so that what a confirmed command goes on to
    // change belongs to this step. Taking also clears the record for the next one.
    const FieldSet changes = vm_->takeChanges();
    for (const Region& region : regions()) {
      const Drawing after = draw(region);
      const Drawing& was = before[region.name];
      if (after.markup != was.markup) {
        // The sets are bit masks: a result of zero means that no field changed by the command is
        // among the region's inputs.
        EXPECT_NE(inputsOf(region) & changes, 0u)
            << "region " << region.name << " changed after " << name << " " << args.dump()
            << " without a declared input changing";
      }
      for (const RowList& list : region.rowLists) {
        const std::string container(list.container);
        if (after.rows.at(container) != was.rows.at(container)) {
          // Rows are judged by their list's own two sets and not by the region's, so a field
          // declared only on the region does not excuse a changed row.
          EXPECT_NE((list.reads | list.drawnWith) & changes, 0u)
              << "rows of " << container << " changed after " << name << " " << args.dump();
        }
      }
    }
  }

  testing::MemoryKeyValueStore store_;
  testing::FakeCredentialStore credentials_;
  testing::FixedClock clock_{kNoon};
  testing::FixedRandom random_;
  testing::ManualScheduler scheduler_;
  IcuLocaleServices locale_;
  testing::ScriptedUiEffects effects_;
  testing::ScriptedHttpClient http_;
  testing::MemoryDownloads downloads_;
  ProviderEndpoints endpoints_;
  ShellState shell_{kNoon};
  // Declared last and so destroyed first, while the store, scheduler and other members handed to
  // it still exist.
  std::unique_ptr<WorkspaceViewModel> vm_;
};

// Every command a view can send, in an order that opens what the next one needs.
TEST_F(RegionInputsTest, EveryRegionDeclaresWhatItsMarkupShows) {
  const Json taskDraft{{"title", "New"}, {"tag", "work"}, {"priority", "Low"},
                       {"status", "Open"}, {"dueDate", "2025-12-14"}, {"description", "d"}};
  // Only the priority is set, so the task list is narrowed by one filter; the step after closing
  // the dialog clears it again, and later steps work on the unfiltered list.
  const Json filters{{"taskPriority", "High"}, {"taskStatus", ""}, {"taskStartDate", ""},
                     {"taskEndDate", ""}, {"taskTag", ""}, {"noteTag", ""}};
  step("toggleLanguage");
  step("setSort", {{"value", "titleAsc"}});
  step("setFilterModalOpen", {{"open", true}});
  step("setFilters", {{"filters", filters}});
  step("setFilterModalOpen", {{"open", false}});
  step("setFilters", {{"filters", Json{{"taskPriority", ""}, {"taskStatus", ""},
                                       {"taskStartDate", ""}, {"taskEndDate", ""},
                                       {"taskTag", ""}, {"noteTag", ""}}}});
  // What this opens depends on the current view: here the task editor, which the next steps fill
  // and save, and after the switch to notes the note editor.
  step("handleAddByView");
  step("setTaskDraft", {{"field", "title"}, {"value", "Typed"}});
  step("setTaskDraft", {{"draft", taskDraft}});
  step("saveTaskDraft");
  step("toggleTaskDone", {{"id", "t2"}, {"done", true}});
  step("openTaskModal", {{"id", "t1"}});
  step("setTaskDraft", {{"field", "description"}, {"value", "more"}});
  step("saveTaskDraft");
  step("deleteTask", {{"id", "t2"}});
  step("setView", {{"view", "notes"}});
  step("handleAddByView");
  step("setNoteDraft", {{"field", "content"}, {"value", "text"}});
  step("setNoteModalOpen", {{"open", false}});
  step("openNoteViewer", {{"id", "n1"}, {"mode", "edit"}});
  step("setNoteViewerDraft", {{"field", "title"}, {"value", "Renamed"}});
  step("saveNoteViewerDraft");
  step("switchNoteViewerMode", {{"mode", "read"}});
  step("closeNoteViewer");
  step("deleteNote", {{"id", "n1"}});
  step("setView", {{"view", "calendar"}});
  step("updateCalendar", {{"step", 1}});
  // The fixed clock stands in December 2025, so this date lies in the following month, and going
  // back to today has something to undo.
  step("selectCalendarDate", {{"date", "2026-01-09"}});
  step("goToTodayInCalendar");
  step("openTaskModalForDate", {{"date", "2025-12-20"}});
  step("setTaskModalOpen", {{"open", false}});
  step("setView", {{"view", "tasks"}});
  // The provider is chosen before the key is typed and saved, and both come before the request
  // that needs them.
  step("setCurrentProvider", {{"value", "deepseek"}});
  step("setApiKeyInput", {{"value", "sk-test"}});
  step("saveCurrentApiKey");
  step("setAiPrompt", {{"value", "plan my day"}});
  step("runAIDailyPlan");  // busy until the reply comes
  // Makes sure the request is still open; otherwise the last step would not draw the busy state at
  // all.
  ASSERT_TRUE(vm_->aiBusy());
  // Draws the busy assistant again in the other language.
  step("toggleLanguage");
}

}  // namespace
}  // namespace tessellon

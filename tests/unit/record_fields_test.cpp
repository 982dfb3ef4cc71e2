#include "records/record_fields.hpp"

#include <gtest/gtest.h>

#include "assistant/providers.hpp"
#include "assistant/task_drafting.hpp"
#include "platform/icu_locale_services.hpp"
#include "records/backup_file.hpp"
#include "session/commands.hpp"
#include "support/fake_outside.hpp"
#include "support/record_printers.hpp"
#include "support/silent_ui_effects.hpp"
#include "views/regions.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// A text that the field's rule keeps as it is, different for each field and each variant, and
// none of them a default, so a field that is dropped or mixed up anywhere shows.
std::string sampleText(FieldRule rule, std::string_view name, int place, int variant) {
  const std::string digits = std::to_string(10 + place);
  switch (rule) {
    case FieldRule::identifier:
      return "kept_" + std::string(name) + std::to_string(variant);
    case FieldRule::trimmed:
      return "the " + std::string(name) + "\nof variant " + std::to_string(variant);
    case FieldRule::date:
      return (variant == 0 ? "2024-03-" : "2025-07-") + digits;
    case FieldRule::priority:
      return variant == 0 ? "High" : "Low";
    case FieldRule::status:
      return variant == 0 ? "In Progress" : "Done";
    case FieldRule::instant:
      return (variant == 0 ? "2024-01-02T03:04:" : "2025-06-07T08:09:") + digits + ".678Z";
  }
  return {};
}

template <typename Record>
Record sampleRecord(int variant = 0) {
  Record record;
  int place = 0;
  for (const auto& field : RecordKind<Record>::fields) {
    record.*field.member = sampleText(field.rule, field.name, ++place, variant);
  }
  return record;
}

WorkspaceData sampleWorkspace() {
  return {.tasks = {sampleRecord<Task>()}, .notes = {sampleRecord<Note>()}};
}

TEST(RecordFieldsTest, EveryFieldSurvivesTheStoreAndABackup) {
  const WorkspaceData data = sampleWorkspace();

  testing::MemoryKeyValueStore store;
  testing::FixedClock clock{1'765'627'629'000};
  testing::FixedRandom random{0.5};
  ASSERT_TRUE(saveWorkspace(store, data));
  EXPECT_EQ(loadWorkspace(store, clock, random).data, data) << "the whole entry";
  WorkspaceStorage storage(store, clock, random);
  ASSERT_TRUE(storage.save(data));
  EXPECT_EQ(storage.load().data, data) << "the entry from its cached record texts";

  const auto restored =
      readBackup(backupJson({.data = data}, "2025-12-13T12:07:09.000Z", providerIds()), clock,
                 random, providerIds());
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->data, data);
}

// The page sends the draft as an object of every draft field; saving it and starting again
// goes through the view-model, the journal and the store.
template <typename Draft>
Json draftJson(const Draft& draft) {
  Json object = Json::object();
  for (const auto& field : DraftKind<Draft>::fields) object[field.name] = draft.*field.member;
  return object;
}

// The record as saving `edited`'s draft over `record` should leave it.
template <typename Record>
Record withDraftFieldsOf(Record record, const Record& edited) {
  using Draft = decltype(draftOf(edited));
  for (const auto& field : DraftKind<Draft>::fields) {
    record.*field.edits->member = edited.*field.edits->member;
  }
  return record;
}

// The AI's task draft is read by the same table: a reply naming every field by its name fills
// each, and a field left out of the reading would show as its default here.
TEST(RecordFieldsTest, EveryTaskDraftFieldIsReadFromAnAiReply) {
  for (int variant : {0, 1}) {
    const TaskDraft draft = draftOf(sampleRecord<Task>(variant));
    const auto read = readTaskDraftReply(dumpCompact(draftJson(draft)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->draft, draft);
  }
}

class RecordFieldsEditingTest : public ::testing::Test {
 protected:
  void start() {
    vm_ = std::make_unique<WorkspaceViewModel>(WorkspacePorts{outside_.ports(locale_), effects_});
    vm_->start();
    settle();
  }
  void run(std::string_view name, Json args) {
    const auto ran = runCommand(*vm_, shell_, name, args);
    ASSERT_TRUE(ran) << name << ": " << ran.error().message;
  }
  void settle() { outside_.scheduler.advance(0ms); }

  testing::FakeOutside outside_;
  IcuLocaleServices locale_;
  testing::SilentUiEffects effects_;
  ShellState shell_;
  std::unique_ptr<WorkspaceViewModel> vm_;
};

TEST_F(RecordFieldsEditingTest, EveryDraftFieldIsSavedAndEveryOtherFieldKept) {
  const WorkspaceData data = sampleWorkspace();
  ASSERT_TRUE(saveWorkspace(outside_.store, data));
  start();

  const Task editedTask = sampleRecord<Task>(1);
  const Note editedNote = sampleRecord<Note>(1);
  run("openTaskModal", {{"id", data.tasks[0].id}});
  EXPECT_EQ(vm_->taskDraft(), draftOf(data.tasks[0])) << "the editor opens with every field";
  run("setTaskDraft", {{"draft", draftJson(draftOf(editedTask))}});
  EXPECT_EQ(vm_->taskDraft(), draftOf(editedTask));
  run("saveTaskDraft", Json::object());
  run("openNoteModal", {{"id", data.notes[0].id}});
  EXPECT_EQ(vm_->noteDraft(), draftOf(data.notes[0]));
  run("setNoteDraft", {{"draft", draftJson(draftOf(editedNote))}});
  run("saveNoteDraft", Json::object());
  settle();

  const std::string savedAt = vm_->data().tasks.at(0).updatedAt;
  Task expectedTask = withDraftFieldsOf(data.tasks[0], editedTask);
  expectedTask.updatedAt = savedAt;
  Note expectedNote = withDraftFieldsOf(data.notes[0], editedNote);
  expectedNote.updatedAt = savedAt;
  const WorkspaceData expected{.tasks = {expectedTask}, .notes = {expectedNote}};
  EXPECT_EQ(vm_->data(), expected);
  ASSERT_FALSE(outside_.store.journals.empty()) << "the changes went to the journal";
  EXPECT_EQ(loadWorkspace(outside_.store, outside_.clock, outside_.random).data, expected)
      << "the entry with its journal";
}

}  // namespace
}  // namespace tessellon

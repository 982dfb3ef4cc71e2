// The History dialog of the view-model: earlier versions listed, previewed and restored.
#include <gtest/gtest.h>

#include "platform/icu_locale_services.hpp"
#include "records/backup_file.hpp"
#include "support/fake_outside.hpp"
#include "support/record_printers.hpp"
#include "support/scripted_ui_effects.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

using namespace std::chrono_literals;

// Ids come from the titles and the dates are fixed, so two calls with the same arguments build
// equal workspaces; the tests rely on this when they call it again for the expected value.
WorkspaceData titled(std::initializer_list<const char*> tasks, std::size_t notes = 0) {
  WorkspaceData data;
  for (const char* title : tasks) {
    data.tasks.push_back({.id = std::string("id-") + title,
                          .title = title,
                          .priority = "Medium",
                          .status = "Open",
                          .createdAt = "2025-01-01T00:00:00.000Z",
                          .updatedAt = "2025-01-01T00:00:00.000Z"});
  }
  for (std::size_t i = 0; i < notes; ++i) {
    data.notes.push_back({.id = "note-" + std::to_string(i),
                          .title = "n",
                          .createdAt = "2025-01-01T00:00:00.000Z",
                          .updatedAt = "2025-01-01T00:00:00.000Z"});
  }
  return data;
}

// vm_ is declared last and so destroyed first, before the fakes whose ports it was given.
class SnapshotDialogTest : public ::testing::Test {
 protected:
  // The store is filled before start(), so the view-model begins with the task "now" and one note,
  // and both snapshots are in the folder before a test opens the dialog. The import one is an hour
  // younger than the daily one, which puts it at place 0.
  void SetUp() override {
    ASSERT_TRUE(saveWorkspace(outside_.store, titled({"now"}, 1)));
    keep(titled({"monday a", "monday b"}, 2), SnapshotReason::daily, kMonday);
    keep(titled({"imported over"}), SnapshotReason::beforeImport, kMonday + 3'600'000);
    vm_ = std::make_unique<WorkspaceViewModel>(WorkspacePorts{outside_.ports(locale_), effects_});
    vm_->start();
    settle();
  }
  // Writes straight to the folder, past the view-model. The counts in the label are taken from the
  // data, so name and content agree.
  void keep(const WorkspaceData& data, SnapshotReason reason, std::int64_t atMs) {
    const std::string text = workspaceJson(data);
    const std::string_view pieces[] = {text};
    const SnapshotLabel label{atMs, reason, data.tasks.size(), data.notes.size()};
    ASSERT_TRUE(outside_.snapshots.write(snapshotFileName(label), pieces));
  }
  // Runs the work that is due now without letting time pass. A preview or a restore shows its
  // result only after this.
  void settle() { outside_.scheduler.advance(0ms); }
  // Needs an open dialog. The name is returned as a copy, so it can outlive the dialog and its
  // list.
  std::string nameAt(std::size_t newest) { return vm().snapshotDialog()->snapshots[newest].name; }
  WorkspaceViewModel& vm() { return *vm_; }

  static constexpr std::int64_t kMonday = 1'765'152'000'000;  // 2025-12-08T00:00:00Z
  testing::FakeOutside outside_;
  IcuLocaleServices locale_;
  testing::ScriptedUiEffects effects_;
  std::unique_ptr<WorkspaceViewModel> vm_;
};

TEST_F(SnapshotDialogTest, ListsTheEarlierVersionsNewestFirstWithWhenWhyAndHowMany) {
  outside_.snapshots.files["readme.txt"] = "not a snapshot";
  vm().openSnapshotDialog();
  EXPECT_NE(vm().takeChanges() & field::snapshotDialog, 0u);
  const auto& listed = vm().snapshotDialog()->snapshots;
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].label,
            (SnapshotLabel{kMonday + 3'600'000, SnapshotReason::beforeImport, 1, 0}));
  EXPECT_EQ(listed[1].label, (SnapshotLabel{kMonday, SnapshotReason::daily, 2, 2}));
  EXPECT_FALSE(vm().snapshotTime(listed[1]).empty());
  vm().closeSnapshotDialog();
  EXPECT_FALSE(vm().snapshotDialog());
}

TEST_F(SnapshotDialogTest, APreviewShowsTheTitlesOnceTheFileIsReadAndAnUnreadableOneSaysSo) {
  vm().openSnapshotDialog();
  vm().previewSnapshot(nameAt(1));
  EXPECT_EQ(vm().snapshotDialog()->preview->state, SnapshotPreview::State::reading);
  settle();
  EXPECT_EQ(vm().snapshotDialog()->preview, (SnapshotPreview{.name = nameAt(1),
                                                             .state = SnapshotPreview::State::shown,
                                                             .titles = {"monday a", "monday b"}}));
  // The name stays listed and only the content is broken, so the failure comes from parsing and
  // not from finding the file.
  outside_.snapshots.files[nameAt(0)] = "{torn";
  vm().previewSnapshot(nameAt(0));
  settle();
  EXPECT_EQ(vm().snapshotDialog()->preview->state, SnapshotPreview::State::unreadable);
  vm().previewSnapshot("../store.sqlite3");
  EXPECT_EQ(vm().snapshotDialog()->preview->name, nameAt(0)) << "only a listed one is read";
}

TEST_F(SnapshotDialogTest, RestoringAsksThenBringsBackTasksAndNotesAndKeepsWhatWasThereFirst) {
  // This also switches the texts to English, which the checks for "Restore" and for the status
  // line need.
  vm().toggleLanguage();  // the settings are not part of a snapshot
  vm().openSnapshotDialog();
  const std::string monday = nameAt(1);
  vm().restoreSnapshot(monday);
  ASSERT_EQ(effects_.confirms.size(), 1u);
  EXPECT_NE(effects_.confirms[0].text.find(vm().snapshotTime(vm().snapshotDialog()->snapshots[1])),
            std::string::npos);
  EXPECT_EQ(effects_.confirms[0].buttons.accept, "Restore");
  effects_.answer(effects_.confirms, false);
  settle();
  EXPECT_EQ(vm().data(), titled({"now"}, 1)) << "declined: nothing changes";

  vm().restoreSnapshot(monday);
  effects_.answer(effects_.confirms, true);
  settle();
  EXPECT_EQ(vm().data(), titled({"monday a", "monday b"}, 2));
  EXPECT_EQ(vm().language(), "en");
  EXPECT_FALSE(vm().snapshotDialog());
  // Searching backwards from position 0 can match only at the start, so this is a prefix check;
  // the time that follows is left open.
  EXPECT_EQ(vm().aiStatus().rfind("Restored the version of ", 0), 0u) << vm().aiStatus();
  // Reads the store itself: the restored version must be saved, not only shown.
  EXPECT_EQ(loadWorkspace(outside_.store, outside_.clock, outside_.random).data,
            titled({"monday a", "monday b"}, 2));
  // Opening again lists the folder anew, and the replaced workspace now stands first as a
  // beforeRestore snapshot.
  vm().openSnapshotDialog();
  const StoredSnapshot& newest = vm().snapshotDialog()->snapshots[0];
  EXPECT_EQ(newest.label.reason, SnapshotReason::beforeRestore);
  EXPECT_EQ(*outside_.snapshots.read(newest.name), workspaceJson(titled({"now"}, 1)));
}

TEST_F(SnapshotDialogTest, AVersionThatCannotBeReadIsSaidAndChangesNothing) {
  vm().openSnapshotDialog();
  // Erased after the listing, so the dialog still offers a name whose file is gone; the failure
  // shows only after the question is accepted.
  outside_.snapshots.files.erase(nameAt(0));
  vm().restoreSnapshot(nameAt(0));
  effects_.answer(effects_.confirms, true);
  settle();
  EXPECT_EQ(vm().data(), titled({"now"}, 1));
  EXPECT_EQ(vm().aiStatus(), "无法读取该版本：no such file");
  EXPECT_TRUE(vm().snapshotDialog()) << "the dialog stays for another choice";
}

}  // namespace
}  // namespace tessellon

/*
 * Checks the journal that saves a change to the workspace without rewriting the whole entry.
 * Comparing the lists before and after yields one record, a splice for each changed list, and
 * applying it to the old JSON must give the new one. Loading takes the stored entry and replays
 * its journal, provided the journal was made on exactly that entry.
 */
#include "records/workspace_journal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "records/store_keys.hpp"
#include "records/workspace_storage.hpp"
#include "support/fixed_clock.hpp"
#include "support/memory_key_value_store.hpp"

namespace tessellon {
namespace {

// The id goes into the JSON unescaped, so it must hold no quotes or backslashes. Each call makes a
// new object, even for an equal id.
RecordText text(const std::string& id) {
  return std::make_shared<const std::string>(R"({"id":")" + id + R"(","title":")" + id + R"("})");
}

std::vector<RecordText> texts(std::initializer_list<const char*> ids) {
  std::vector<RecordText> made;
  for (const char* id : ids) made.push_back(text(id));
  return made;
}

Json parsed(const WorkspaceEntryParts& parts) { return *parseJson(joined(parts.pieces())); }

// Every change of the lists, as one record applied to the entry before, gives the entry after.
TEST(WorkspaceJournal, ARecordTurnsTheEntryBeforeIntoTheEntryAfter) {
  struct Case {
    const char* name;
    std::function<void(WorkspaceEntryParts&)> change;
  };
  // A splice covers one unbroken stretch of a list, so edits at both ends also span the untouched
  // records between them. The rotation turns a b c d e into d a b c e.
  const Case cases[] = {
      {"edit in place", [](auto& p) { p.tasks[2] = text("c edited"); }},
      {"add at the head", [](auto& p) { p.tasks.insert(p.tasks.begin(), text("new")); }},
      {"add at the end", [](auto& p) { p.tasks.push_back(text("new")); }},
      {"delete in the middle", [](auto& p) { p.tasks.erase(p.tasks.begin() + 1); }},
      {"delete the last", [](auto& p) { p.tasks.pop_back(); }},
      {"move to the head",
       [](auto& p) { std::rotate(p.tasks.begin(), p.tasks.begin() + 3, p.tasks.begin() + 4); }},
      {"first and last edited",
       [](auto& p) {
         p.tasks.front() = text("x");
         p.tasks.back() = text("y");
       }},
      {"both lists",
       [](auto& p) {
         p.tasks[0] = text("t");
         p.notes.push_back(text("n"));
       }},
      {"notes emptied", [](auto& p) { p.notes.clear(); }},
      {"everything replaced",
       [](auto& p) {
         p.tasks = texts({"q", "r"});
         p.notes = texts({"s"});
       }},
      {"an equal text that is another object", [](auto& p) { p.tasks[1] = text("b"); }},
  };
  for (const Case& c : cases) {
    const WorkspaceEntryParts before{texts({"a", "b", "c", "d", "e"}), texts({"m", "n"})};
    // Copies the shared pointers, so records a case leaves alone remain the same objects in both
    // versions.
    WorkspaceEntryParts after = before;
    c.change(after);
    // The limit of 1 << 20 is far above these texts, so size never forces a whole entry here.
    const Splice splice = journalRecord(before, after, 1 << 20);
    ASSERT_EQ(splice.kind, JournalChange::record) << c.name;
    Json entry = parsed(before);
    EXPECT_EQ(applyJournal(entry, {splice.record}), 1u) << c.name;
    EXPECT_EQ(entry, parsed(after)) << c.name << ": " << splice.record;
  }
}

TEST(WorkspaceJournal, NoChangeGivesNoRecordAndALargeOneAsksForTheWholeEntry) {
  const WorkspaceEntryParts before{texts({"a", "b"}), {}};
  EXPECT_EQ(journalRecord(before, before, 1 << 20).kind, JournalChange::none);
  WorkspaceEntryParts after = before;
  after.tasks.push_back(std::make_shared<const std::string>(std::string(100, 'x')));
  // The limit counts the inserted text, not the JSON around it: 100 characters exceed 99 but fit
  // exactly in 100.
  EXPECT_EQ(journalRecord(before, after, 99).kind, JournalChange::wholeEntry);
  EXPECT_EQ(journalRecord(before, after, 100).kind, JournalChange::record);
}

TEST(WorkspaceJournal, ReplayStopsAtTheFirstRecordThatDoesNotFit) {
  Json entry = parsed({texts({"a", "b"}), {}});
  // The first record leaves one task, so the second cannot remove five. The third would fit again
  // but must not run, because it was made on the result of the second.
  const std::vector<std::string> records = {
      R"({"tasks":{"at":0,"remove":1,"insert":[]}})",
      R"({"tasks":{"at":0,"remove":5,"insert":[]}})",  // more than there is
      R"({"tasks":{"at":0,"remove":1,"insert":[]}})",
  };
  EXPECT_EQ(applyJournal(entry, records), 1u);
  EXPECT_EQ(entry, parsed({texts({"b"}), {}}));
  for (const char* damaged :
       {"", "[]", R"({"tasks":[]})", R"({"tasks":{"at":-1,"remove":0,"insert":[]}})",
        R"({"notes":{"at":0,"remove":0,"insert":{}}})",
        R"({"tasks":{"at":9,"remove":0,"insert":[]}})"}) {
    // A fresh copy for each damaged record shows that a refused one changes nothing, not even in
    // part. The last one starts at 9 in a list of one task.
    Json same = entry;
    EXPECT_EQ(applyJournal(same, {damaged}), 0u) << damaged;
    EXPECT_EQ(same, entry) << damaged;
  }
}

// The journal holds only for the entry it was made on: another program that knows nothing of it
// may have written the entry whole since.
TEST(WorkspaceJournal, LoadingReplaysOnlyChangesMadeOnTheStoredEntry) {
  testing::MemoryKeyValueStore store;
  testing::FixedClock clock{0};
  testing::FixedRandom random;
  const WorkspaceEntryParts before{texts({"a"}), {}};
  const WorkspaceEntryParts after{texts({"new", "a"}), {}};
  const std::string entry = joined(before.pieces());
  ASSERT_TRUE(store.write(kWorkspaceEntry, entry));
  // The change is stored with a value derived from the entry's text, which ties it to that entry.
  ASSERT_TRUE(store.appendChange(kWorkspaceEntry, journalBase(entry),
                                 journalRecord(before, after, 1 << 20).record));
  auto loaded = loadWorkspace(store, clock, random).data.tasks;
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].title, "new");

  // Replaces the entry directly and leaves the journal in place, as a foreign program would. The
  // old base no longer fits, so "new" must not show up in the loaded tasks.
  store.entries[std::string(kWorkspaceEntry)] = R"({"tasks":[{"id":"other","title":"other"}]})";
  loaded = loadWorkspace(store, clock, random).data.tasks;
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].title, "other");
  // The base must depend on the order of the characters, not just on which ones occur.
  EXPECT_NE(journalBase("ab"), journalBase("ba"));
}

}  // namespace
}  // namespace tessellon

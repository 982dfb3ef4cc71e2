/*
 * Drives one storage object through a chain of edits and compares the stored entry after each save
 * with a text built from scratch. The storage and the data live through the whole chain, so each
 * save can reuse record texts left by the one before, which is where a stale or misplaced text
 * would show.
 */
#include <gtest/gtest.h>

#include "records/workspace_storage.hpp"
#include "support/fixed_clock.hpp"
#include "support/memory_key_value_store.hpp"

namespace tessellon {
namespace {

// Both timestamps are fixed, so two tasks made here differ only by id and title.
Task task(std::string id, std::string title) {
  Task made;
  made.id = std::move(id);
  made.title = std::move(title);
  made.createdAt = made.updatedAt = "2025-12-13T12:00:00.000Z";
  return made;
}

// Saves reuse the texts of unchanged records; whatever the change, the entry must read exactly
// as if every record had been written anew.
TEST(WorkspaceStorageSave, WritesTheSameTextAsAFreshWriteAfterEveryKindOfChange) {
  testing::MemoryKeyValueStore store;
  testing::FixedClock clock(0);
  testing::FixedRandom random;
  WorkspaceStorage storage(store, clock, random);

  WorkspaceData data;
  data.tasks = {task("task_a", "A"), task("task_b", "B"), task("task_c", "C")};
  // The quotes in the content must be escaped in the entry, as must the line break that a later
  // change puts there.
  data.notes = {Note{"note_a", "N", "t", "body \"quoted\"", "x", "y"}};
  // The changes add up, so their order matters: the insertion gives n, a, b, c, the removal at
  // index 2 takes out b, the reversal gives c, a, n, and the twin is then a second task_c with
  // another title. A cache that went by id alone would write the wrong text for one of the two.
  const std::vector<std::pair<const char*, std::function<void(WorkspaceData&)>>> changes{
      {"first save", [](WorkspaceData&) {}},
      {"nothing changed", [](WorkspaceData&) {}},
      {"one field in the middle", [](WorkspaceData& d) { d.tasks[1].status = "Done"; }},
      {"new record at the head", [](WorkspaceData& d) { d.tasks.insert(d.tasks.begin(), task("task_n", "新")); }},
      {"record removed", [](WorkspaceData& d) { d.tasks.erase(d.tasks.begin() + 2); }},
      {"order reversed", [](WorkspaceData& d) { std::reverse(d.tasks.begin(), d.tasks.end()); }},
      {"two records with one id", [](WorkspaceData& d) { d.tasks.push_back(d.tasks.front()); d.tasks.back().title = "twin"; }},
      {"note edited", [](WorkspaceData& d) { d.notes[0].content = "line\nbreak"; }},
      {"everything gone", [](WorkspaceData& d) { d = {}; }},
  };
  for (const auto& [name, change] : changes) {
    change(data);
    ASSERT_TRUE(storage.save(data)) << name;
    // The expected text comes straight from the data and owes nothing to the storage object's
    // earlier saves.
    EXPECT_EQ(store.read("tallyforge_state_v2"), workspaceJson(data)) << name;
  }
}

}  // namespace
}  // namespace tessellon

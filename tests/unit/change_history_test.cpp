#include "workspace/change_history.hpp"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "support/record_printers.hpp"

namespace tessellon {
namespace {

// "+a" add task a at the head, "~a" retitle task a, "!a" tick it, "-a" delete it, "n" add a note,
// "import" replace everything, "<" undo, ">" redo.
void apply(ChangeHistory& history, WorkspaceData& data, const std::string& step) {
  if (step == "<") {
    history.undo(data);
    return;
  }
  if (step == ">") {
    history.redo(data);
    return;
  }
  Change change;
  change.label.title = step.substr(1);
  const std::string& id = change.label.title;
  if (step == "import") {
    change.label = {ChangeKind::importBackup};
    change.tasks = replaceAll(data.tasks, {Task{.id = "i", .title = "i"}});
    change.notes = replaceAll(data.notes, {});
  } else if (step[0] == '+') {
    change.label.kind = ChangeKind::addTask;
    change.tasks = insertAtHead(data.tasks, Task{.id = id, .title = id});
  } else if (step[0] == 'n') {
    change.label.kind = ChangeKind::addNote;
    change.notes = insertAtHead(data.notes, Note{.id = id, .title = id});
  } else if (step[0] == '~') {
    change.label.kind = ChangeKind::editTask;
    change.tasks = *changeEachById(data.tasks, id, [](Task& task) { task.title += "'"; });
  } else if (step[0] == '!') {
    change.label.kind = ChangeKind::completeTask;
    change.tasks = *changeEachById(data.tasks, id, [](Task& task) { task.status = "Done"; });
  } else if (step[0] == '-') {
    change.label.kind = ChangeKind::deleteTask;
    change.tasks = *eraseById(data.tasks, id);
  }
  history.record(std::move(change));
}

// The titles, a done task marked with a star, tasks then notes after a bar.
std::string shown(const WorkspaceData& data) {
  std::ostringstream out;
  for (const Task& task : data.tasks) out << task.title << (task.status == "Done" ? "*" : "") << ' ';
  out << '|';
  for (const Note& note : data.notes) out << ' ' << note.title;
  return out.str();
}

std::string labelOf(const ChangeLabel* label) {
  return label ? describeChange("en", *label) : "-";
}

TEST(ChangeHistoryTest, SequencesOfChangesUndoAndRedo) {
  struct Case {
    std::vector<std::string> steps;
    std::string workspace;
    std::string nextUndo;
    std::string nextRedo;
  };
  // The workspace starts with tasks a and b and note m.
  const Case cases[] = {
      {{}, "a b | m", "-", "-"},
      {{"<", ">"}, "a b | m", "-", "-"},
      {{"+c"}, "c a b | m", "add 'c'", "-"},
      {{"+c", "<"}, "a b | m", "-", "add 'c'"},
      {{"+c", "<", ">"}, "c a b | m", "add 'c'", "-"},
      {{"~b", "!a"}, "a* b' | m", "complete 'a'", "-"},
      {{"~b", "!a", "<"}, "a b' | m", "edit 'b'", "complete 'a'"},
      {{"~b", "!a", "<", "<"}, "a b | m", "-", "edit 'b'"},
      {{"~b", "!a", "<", "<", ">", ">"}, "a* b' | m", "complete 'a'", "-"},
      {{"-a", "-b"}, "| m", "delete 'b'", "-"},
      {{"-a", "-b", "<", "<"}, "a b | m", "-", "delete 'a'"},
      {{"-b", "+c", "<", "<"}, "a b | m", "-", "delete 'b'"},
      {{"nq", "+c", "<"}, "a b | q m", "add 'q'", "add 'c'"},
      // A new change forgets what could be redone.
      {{"+c", "<", "+d"}, "d a b | m", "add 'd'", "-"},
      {{"+c", "<", "+d", ">"}, "d a b | m", "add 'd'", "-"},
      // An import is one change, both lists at once.
      {{"+c", "import"}, "i |", "import a backup", "-"},
      {{"+c", "import", "<"}, "c a b | m", "add 'c'", "import a backup"},
      {{"+c", "import", "<", "<", ">", ">"}, "i |", "import a backup", "-"},
  };
  for (const Case& test : cases) {
    ChangeHistory history;
    WorkspaceData data{.tasks = {{.id = "a", .title = "a"}, {.id = "b", .title = "b"}},
                       .notes = {{.id = "m", .title = "m"}}};
    std::string trace;
    for (const std::string& step : test.steps) {
      apply(history, data, step);
      trace += step + ' ';
    }
    EXPECT_EQ(shown(data), test.workspace) << trace;
    EXPECT_EQ(labelOf(history.nextUndo()), test.nextUndo) << trace;
    EXPECT_EQ(labelOf(history.nextRedo()), test.nextRedo) << trace;
  }
}

TEST(ChangeHistoryTest, KeepsTheLatestChangesUpToItsLimit) {
  ChangeHistory history(3);
  WorkspaceData data;
  for (const char* id : {"a", "b", "c", "d", "e"}) apply(history, data, std::string("+") + id);
  for (int undo = 0; undo < 5; ++undo) history.undo(data);
  EXPECT_EQ(shown(data), "b a |");
  EXPECT_EQ(labelOf(history.nextRedo()), "add 'c'");

  // At least a hundred by default.
  ChangeHistory standard;
  data = {};
  for (int index = 0; index < 101; ++index) {
    std::string add = "+";
    apply(standard, data, add.append(std::to_string(index)));
  }
  for (int undo = 0; undo < 101; ++undo) standard.undo(data);
  EXPECT_EQ(shown(data), "0 |");
}

// An import holds the whole workspace it replaced: imports of 10,000 tasks fill the history's size
// long before its count. The latest change stays however large it is.
TEST(ChangeHistoryTest, KeepsOnlyTheChangesItsSizeHoldsAndAlwaysTheLatest) {
  std::vector<Task> workspace;
  for (int index = 0; index < 10'000; ++index) {
    const std::string number = std::to_string(index);
    workspace.push_back({.id = "task_" + number,
                         .title = "Task number " + number + " of a large workspace",
                         .tag = "work",
                         .description = std::string(200, 'd'),
                         .createdAt = "2026-01-01T08:00:00.000Z",
                         .updatedAt = "2026-01-01T08:00:00.000Z"});
  }
  ChangeHistory history;
  WorkspaceData data{.tasks = workspace};
  constexpr int kImports = 25;
  for (int import = 0; import < kImports; ++import) {
    Change change{.label = {ChangeKind::importBackup}};
    change.tasks = replaceAll(data.tasks, workspace);
    history.record(std::move(change));
  }
  int undone = 0;
  while (history.undo(data)) ++undone;
  EXPECT_GE(undone, 2);
  // Each of them holds at least 10,000 task objects.
  EXPECT_LE(undone, ChangeHistory::kDefaultByteLimit / (workspace.size() * sizeof(Task)));

  ChangeHistory tight(ChangeHistory::kDefaultLimit, 1);
  data = {.tasks = {{.id = "a", .title = "a"}}};
  apply(tight, data, "+b");
  apply(tight, data, "import");
  EXPECT_EQ(labelOf(tight.nextUndo()), "import a backup");
  EXPECT_TRUE(tight.undo(data));
  EXPECT_EQ(shown(data), "b a |");
  EXPECT_FALSE(tight.undo(data));
}

// Records sharing ids, changes anywhere in the list: every undo gives back exactly the workspace
// as it was before the change, every redo exactly the one after, field by field.
TEST(ChangeHistoryTest, UndoAndRedoRestoreEveryRecordExactly) {
  std::mt19937 random(7);
  const auto pick = [&](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  for (int round = 0; round < 20; ++round) {
    ChangeHistory history;
    WorkspaceData data;
    for (int index = 0; index < 12; ++index) {
      data.tasks.push_back({.id = "t" + std::to_string(index % 7),
                            .title = "task " + std::to_string(index),
                            .createdAt = "2025-01-0" + std::to_string(1 + index % 9)});
    }
    std::vector<WorkspaceData> states{data};
    for (int change = 0; change < 30; ++change) {
      const std::string id = "t" + std::to_string(pick(9));
      Change made{.label = {ChangeKind::editTask, id}};
      switch (pick(4)) {
        case 0:
          made.tasks = insertAtHead(data.tasks, Task{.id = id, .updatedAt = std::to_string(change)});
          break;
        case 1:
          if (auto run = eraseById(data.tasks, id)) made.tasks = std::move(*run);
          break;
        case 2:
          if (auto run = changeEachById(data.tasks, id, [&](Task& task) {
                task.updatedAt = std::to_string(change);
              })) {
            made.tasks = std::move(*run);
          }
          break;
        default:
          made.notes = insertAtHead(data.notes, Note{.id = id});
      }
      history.record(std::move(made));
      states.push_back(data);
    }
    for (std::size_t back = states.size() - 1; back > 0; --back) {
      ASSERT_TRUE(history.undo(data));
      ASSERT_EQ(data, states[back - 1]) << "round " << round << ", undo to " << back - 1;
    }
    EXPECT_FALSE(history.undo(data));
    for (std::size_t forward = 1; forward < states.size(); ++forward) {
      ASSERT_TRUE(history.redo(data));
      ASSERT_EQ(data, states[forward]) << "round " << round << ", redo to " << forward;
    }
  }
}

// Should the workspace have changed behind its back, nothing is swapped into the wrong place.
TEST(ChangeHistoryTest, AWorkspaceThatNoLongerFitsIsLeftAloneAndTheHistoryForgotten) {
  ChangeHistory history;
  WorkspaceData data{.tasks = {{.id = "a"}, {.id = "b"}}};
  apply(history, data, "-b");
  apply(history, data, "nn");
  data.notes.clear();
  const WorkspaceData before = data;
  EXPECT_FALSE(history.undo(data));
  EXPECT_EQ(data, before);
  EXPECT_EQ(history.nextUndo(), nullptr);
  EXPECT_EQ(history.nextRedo(), nullptr);
}

}  // namespace
}  // namespace tessellon

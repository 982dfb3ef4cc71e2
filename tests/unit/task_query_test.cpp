/*
 * Checks how tasks are sorted and filtered, how notes are filtered by tag, and how the tag choices
 * are collected. Task tests go through one fixture helper, which sorts the whole list into an
 * order and then picks the tasks that pass the filters in that order. Results are compared as
 * lists of titles, so a wrong order fails as surely as a wrong selection. ICU supplies the
 * collation, and the locale passed in decides how titles and tags sort.
 */
#include "workspace/task_query.hpp"

#include <gtest/gtest.h>

#include "platform/icu_locale_services.hpp"
#include "workspace/tag_choices.hpp"

namespace tessellon {
namespace {

std::vector<std::string> titlesOf(const TaskRefs& tasks) {
  std::vector<std::string> titles;
  for (const Task& task : tasks) titles.push_back(task.title);
  return titles;
}

class TaskQueryTest : public ::testing::Test {
 protected:
  // The locale matters for title order; tests that sort by another key can leave the default.
  TaskRefs query(const std::vector<Task>& tasks, const TaskFilters& filters, SortKey sort,
                 std::string_view locale = "en-US") {
    return queryTasks(tasks, sortedTaskOrder(tasks, sort, Collation{locale_, locale}), filters);
  }
  // Shared by the collations a test makes, so one test can compare several locales.
  IcuLocaleServices locale_;
};

TEST_F(TaskQueryTest, DateBoundsAreInclusiveAndUndatedTasksFailAnySetBound) {
  const std::vector<Task> tasks{
      {.title = "early", .dueDate = "2025-03-01"},
      {.title = "mid", .dueDate = "2025-03-15"},
      {.title = "late", .dueDate = "2025-03-31"},
      {.title = "undated"},
  };
  struct Case {
    std::string start, end;
    std::vector<std::string> kept;
  };
  // An undated task passes only while both bounds are empty. Equal bounds select a single day, and
  // a start after the end selects nothing rather than being swapped.
  const std::vector<Case> cases{
      {"", "", {"early", "mid", "late", "undated"}},
      {"2025-03-15", "", {"mid", "late"}},
      {"", "2025-03-15", {"early", "mid"}},
      {"2025-03-01", "2025-03-31", {"early", "mid", "late"}},
      {"2025-03-15", "2025-03-15", {"mid"}},
      {"2025-03-16", "2025-03-14", {}},
  };
  for (const Case& c : cases) {
    const TaskFilters filters{.taskStartDate = c.start, .taskEndDate = c.end};
    // Under the date-ascending order the kept tasks come in stored order here.
    EXPECT_EQ(titlesOf(query(tasks, filters, SortKey::dueDateAsc)), c.kept)
        << c.start << " .. " << c.end;
  }
}

TEST_F(TaskQueryTest, EveryNonEmptyFilterMustHoldAndTagsMatchExactly) {
  const std::vector<Task> tasks{
      {.title = "a", .tag = "Work", .priority = "High", .status = "Open"},
      {.title = "b", .tag = "work", .priority = "High", .status = "Done"},
      {.title = "c", .tag = "Work", .priority = "Low", .status = "In Progress"},
  };
  struct Case {
    TaskFilters filters;
    std::vector<std::string> kept;
  };
  // Under the high-first order a and b tie and c follows, so the kept titles come in stored order
  // in these rows too.
  const std::vector<Case> cases{
      {{.taskTag = "Work"}, {"a", "c"}},
      {{.taskTag = "work"}, {"b"}},
      {{.taskTag = "gone"}, {}},
      {{.taskPriority = "High"}, {"a", "b"}},
      {{.taskStatus = "In Progress"}, {"c"}},
      {{.taskPriority = "High", .taskTag = "Work"}, {"a"}},
      {{.noteTag = "Work"}, {"a", "b", "c"}},  // the note tag leaves tasks alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(titlesOf(query(tasks, c.filters, SortKey::priorityHigh)), c.kept)
        << c.filters.taskTag << c.filters.taskPriority << c.filters.taskStatus;
  }
}

TEST_F(TaskQueryTest, SortsAreStableAndPutUndatedTasksLastBothWays) {
  // The stored order is neither sorted by date nor by priority, and ties are spread out, so a sort
  // that is not stable would show.
  const std::vector<Task> tasks{
      {.title = "u1", .priority = "Medium", .updatedAt = "2025-01-01T00:00:00.000Z"},
      {.title = "m1",
       .priority = "Medium",
       .dueDate = "2025-02-01",
       .updatedAt = "2025-01-01T10:00:00+09:00"},
      {.title = "h", .priority = "High", .dueDate = "2025-01-01", .updatedAt = "not an instant"},
      {.title = "u2", .priority = "Low", .updatedAt = "2025-01-01T00:00:00.001Z"},
      {.title = "m2",
       .priority = "Medium",
       .dueDate = "2025-02-01",
       .updatedAt = "2025-01-01T00:30:00.000Z"},
  };
  struct Case {
    SortKey sort;
    std::vector<std::string> order;
  };
  // Descending order is not ascending order reversed: m1 and m2 share a date and keep their stored
  // order both ways, and u1 and u2 stay at the end. Among the Medium tasks u1, m1 and m2 also stay
  // as stored under both priority sorts.
  const std::vector<Case> cases{
      {SortKey::dueDateAsc, {"h", "m1", "m2", "u1", "u2"}},
      {SortKey::dueDateDesc, {"m1", "m2", "h", "u1", "u2"}},
      {SortKey::priorityHigh, {"h", "u1", "m1", "m2", "u2"}},
      {SortKey::priorityLow, {"u2", "u1", "m1", "m2", "h"}},
      // 10:00 at +09:00 is 01:00 UTC: the latest, though its text sorts first; a text that names
      // no instant comes last.
      {SortKey::updatedDesc, {"m1", "m2", "u2", "u1", "h"}},
      {SortKey::titleAsc, {"h", "m1", "m2", "u1", "u2"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(titlesOf(query(tasks, {}, c.sort)), c.order) << sortKeyText(c.sort);
  }
}

TEST_F(TaskQueryTest, TitleOrderFollowsTheCollationOfTheLocale) {
  // Code-point order puts 张 (U+5F20) before 李 (U+674E); pinyin puts li before zhang, and
  // Chinese collation puts Han characters before Latin letters.
  const std::vector<Task> tasks{{.title = "张"}, {.title = "李"}, {.title = "b"}, {.title = "A"}};
  // The two calls differ only in the locale, so a collation that ignored it would fail one of
  // them.
  EXPECT_EQ(titlesOf(query(tasks, {}, SortKey::titleAsc, "en-US")),
            (std::vector<std::string>{"A", "b", "张", "李"}));
  EXPECT_EQ(titlesOf(query(tasks, {}, SortKey::titleAsc, "zh-CN")),
            (std::vector<std::string>{"李", "张", "A", "b"}));
}

TEST_F(TaskQueryTest, SortKeysReadOnlyTheirOwnWords) {
  // The keys are listed by hand, so a new sort key has to be added here to be covered by the round
  // trip.
  for (const SortKey key : {SortKey::dueDateAsc, SortKey::dueDateDesc, SortKey::priorityHigh,
                            SortKey::priorityLow, SortKey::updatedDesc, SortKey::titleAsc}) {
    EXPECT_EQ(parseSortKey(sortKeyText(key)), key);
  }
  // Parsing is strict about case and gives no default; a caller has to handle the empty result
  // itself.
  EXPECT_EQ(parseSortKey("TitleAsc"), std::nullopt);
  EXPECT_EQ(parseSortKey(""), std::nullopt);
}

TEST_F(TaskQueryTest, NotesKeepStoredOrderUnderTheirTag) {
  // The second note has no tag: an empty filter keeps it, while "x" drops it.
  const std::vector<Note> notes{
      {.title = "1", .tag = "x"}, {.title = "2"}, {.title = "3", .tag = "x"}};
  const auto titles = [](const NoteRefs& refs) {
    std::vector<std::string> titles;
    for (const Note& note : refs) titles.push_back(note.title);
    return titles;
  };
  EXPECT_EQ(titles(notesTagged(notes, "")), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(titles(notesTagged(notes, "x")), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(titles(notesTagged(notes, "X")), std::vector<std::string>{});
}

TEST_F(TaskQueryTest, TagChoicesAreDistinctNonEmptyAndCollated) {
  // Six task tags give four choices: the repeated "work" and the empty tag go, but "work" and
  // "Work" both stay because they differ in case.
  const WorkspaceData data{
      .tasks = {{.tag = "work"},
                {.tag = "张"},
                {.tag = ""},
                {.tag = "Work"},
                {.tag = "李"},
                {.tag = "work"}},
      .notes = {{.tag = "idea"}, {.tag = "idea"}},
  };
  // Task tags and note tags are collected into separate lists, so "idea" never appears among the
  // task choices.
  EXPECT_EQ(collectTagChoices(data, Collation{locale_, "en-US"}),
            (TagChoices{{"work", "Work", "张", "李"}, {"idea"}}));
  EXPECT_EQ(collectTagChoices(data, Collation{locale_, "zh-CN"}).task,
            (std::vector<std::string>{"李", "张", "work", "Work"}));
  EXPECT_EQ(collectTagChoices({}, Collation{locale_, "en-US"}), TagChoices{});
}

}  // namespace
}  // namespace tessellon

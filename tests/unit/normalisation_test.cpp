/*
 * Checks how JSON tasks and notes, read from the store or from an import, become complete records.
 * Both ways trim titles, drop unknown members, fall back on older field names and fill in missing
 * ids and timestamps. An import reads status and priority words more loosely but accepts fewer
 * kinds of id. The fixture holds the clock and the random source still, so generated ids and
 * timestamps can be worked out beforehand and compared exactly.
 */
#include "records/normalisation.hpp"

#include <gtest/gtest.h>

#include "records/identifiers.hpp"
#include "records/iso_date.hpp"
#include "support/fixed_clock.hpp"
#include "support/record_printers.hpp"

namespace tessellon {
namespace {

constexpr std::int64_t kNow = 1'709'681'400'123;  // 2024-03-05T23:30:00.123Z

class NormalisationTest : public ::testing::Test {
 protected:
  Task stored(const char* json) { return normaliseStoredTask(Json::parse(json), clock, random); }
  Task imported(const char* json) {
    return normaliseImportedTask(Json::parse(json), clock, random);
  }
  // Gives the same id as the normalisation under test only because neither clock nor random moves
  // between the two calls.
  std::string freshId(const char* prefix) { return freshIdentifier(prefix, clock, random); }

  testing::FixedClock clock{kNow};
  testing::FixedRandom random{0.5};
  const std::string now = isoTimestamp(kNow);
};

TEST_F(NormalisationTest, StoredTaskOfTheOlderLayoutWithLowerCaseWords) {
  // A stored priority has to match exactly, so "high" becomes the default Medium. With no status
  // present, done decides it.
  const Task task = stored(R"({"title": "  Report  ", "priority": "high", "done": true})");
  EXPECT_EQ(task, (Task{.id = freshId("task"),
                        .title = "Report",
                        .tag = "",
                        .priority = "Medium",
                        .status = "Done",
                        .dueDate = "",
                        .description = "",
                        .aiTip = "",
                        .createdAt = now,
                        .updatedAt = now}));
}

TEST_F(NormalisationTest, ImportedTaskUnderstandsTheSameWordsLeniently) {
  const Task task = imported(R"({"title": "  Report  ", "priority": "high", "done": true})");
  EXPECT_EQ(task.priority, "High");
  EXPECT_EQ(task.status, "Done");
  EXPECT_EQ(task.id, freshId("task"));
  EXPECT_EQ(task.createdAt, now);
  EXPECT_EQ(task.updatedAt, now);
}

// Each row is one incoming task and what the two normalisations make of it.
TEST_F(NormalisationTest, StoreAndImportDifferWhereTheyShould) {
  // In the first row the store keeps a valid status, while an import lets done override it. The
  // generated id task_ltf05v7f_i is kNow written in base 36, followed by the random 0.5 as one
  // base-36 digit: 0.5 * 36 = 18, which is i.
  const struct {
    const char* json;
    Task fromStore;
    Task fromImport;
  } cases[] = {
      {R"({"id": "a", "status": "Open", "done": true})",
       {.id = "a", .status = "Open"},
       {.id = "a", .status = "Done"}},
      {R"({"id": "a", "status": "in progress"})",
       {.id = "a", .status = "Open"},
       {.id = "a", .status = "In Progress"}},
      {R"({"id": "a", "status": "finish", "done": 1})",
       {.id = "a", .status = "Done"},
       {.id = "a", .status = "Done"}},
      {R"({"id": "a", "priority": "H"})", {.id = "a"}, {.id = "a", .priority = "High"}},
      {R"({"id": "a", "priority": "Low"})",
       {.id = "a", .priority = "Low"},
       {.id = "a", .priority = "Low"}},
      {R"({"id": "  a  "})", {.id = "  a  "}, {.id = "a"}},
      {R"({"id": 42})", {.id = "42"}, {.id = "task_ltf05v7f_i"}},
      {R"({"id": "   "})", {.id = "   "}, {.id = "task_ltf05v7f_i"}},
      {R"({"id": "a", "createdAt": 5, "updatedAt": " x "})",
       {.id = "a", .createdAt = "5", .updatedAt = " x "},
       {.id = "a", .updatedAt = " x "}},
      {R"({"id": "a", "createdAt": "", "updatedAt": false})", {.id = "a"}, {.id = "a"}},
  };
  for (const auto& c : cases) {
    Task fromStore = c.fromStore;
    Task fromImport = c.fromImport;
    // A timestamp left empty in a row means that now is expected. An empty string and false count
    // as missing in both ways; the number 5 becomes "5" from the store but counts as missing in an
    // import.
    for (Task* task : {&fromStore, &fromImport}) {
      if (task->createdAt.empty()) task->createdAt = now;
      if (task->updatedAt.empty()) task->updatedAt = now;
    }
    EXPECT_EQ(stored(c.json), fromStore) << c.json;
    EXPECT_EQ(imported(c.json), fromImport) << c.json;
  }
}

TEST_F(NormalisationTest, OlderLayoutFieldsFillTheMissingCurrentOnes) {
  for (auto normalise : {&normaliseStoredTask, &normaliseImportedTask}) {
    const Task older =
        normalise(Json::parse(R"({"date": "2024-03-05", "content": " text "})"), clock, random);
    EXPECT_EQ(older.dueDate, "2024-03-05");
    EXPECT_EQ(older.description, "text");
    const Task current =
        normalise(Json::parse(R"({"dueDate": "2024-04-01T10:00:00Z", "date": "2024-03-05",
                        "description": "d", "content": "c"})"),
                  clock, random);
    // The current names win over the older ones, and a due date with a time is cut to its day.
    EXPECT_EQ(current.dueDate, "2024-04-01");
    EXPECT_EQ(current.description, "d");
  }
}

TEST_F(NormalisationTest, AnyValueThatIsNotAnObjectGivesAnEmptyRecord) {
  // A value of the wrong kind is not an error: it gives the same record as {}, with just an id and
  // timestamps filled in.
  const Task empty{.id = freshId("task"), .createdAt = now, .updatedAt = now};
  const Note emptyNote{.id = freshId("note"), .createdAt = now, .updatedAt = now};
  for (const char* json : {"null", "7", "\"text\"", "[1, 2]", "true", "{}"}) {
    const Json value = Json::parse(json);
    EXPECT_EQ(normaliseStoredTask(value, clock, random), empty) << json;
    EXPECT_EQ(normaliseImportedTask(value, clock, random), empty) << json;
    EXPECT_EQ(normaliseStoredNote(value, clock, random), emptyNote) << json;
    EXPECT_EQ(normaliseImportedNote(value, clock, random), emptyNote) << json;
  }
}

TEST_F(NormalisationTest, TextsAreCoercedAndTrimmedAndUnknownMembersDropped) {
  const Json value = Json::parse(
      R"({"id": "n1", "title": "\u3000\u3000", "tag": 5.0, "content": " a\nb ",
          "createdAt": "c", "updatedAt": "u", "extra": "dropped"})");
  const Note expected{
      .id = "n1", .title = "", .tag = "5", .content = "a\nb", .createdAt = "c", .updatedAt = "u"};
  EXPECT_EQ(normaliseStoredNote(value, clock, random), expected);
  EXPECT_EQ(normaliseImportedNote(value, clock, random), expected);
}

TEST_F(NormalisationTest, MissingTimestampsOfAStoredRecordAreReadSeparately) {
  // A clock that moves on every read shows how many instants were taken.
  class TickingClock final : public Clock {
   public:
    std::int64_t nowMs() const override { return next++; }
    // Mutable because nowMs() is const and still has to advance.
    mutable std::int64_t next = kNow;
  } ticking;
  const Json id = Json::parse(R"({"id": "a"})");
  const Task fromStore = normaliseStoredTask(id, ticking, random);
  EXPECT_NE(fromStore.createdAt, fromStore.updatedAt);
  // An import takes one instant for both timestamps, whereas the stored record above read the
  // clock once for each and got two different values.
  const Task fromImport = normaliseImportedTask(id, ticking, random);
  EXPECT_EQ(fromImport.createdAt, fromImport.updatedAt);
}

TEST_F(NormalisationTest, DuplicateIdentifiersAreKept) {
  // Each call sees a single record, so a repeated id is neither noticed nor replaced at this
  // stage.
  EXPECT_EQ(stored(R"({"id": "same"})").id, stored(R"({"id": "same"})").id);
  EXPECT_EQ(imported(R"({"id": "same"})").id, "same");
}

}  // namespace
}  // namespace tessellon

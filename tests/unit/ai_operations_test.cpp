// What each AI operation sends and how it reads the reply.
#include <gtest/gtest.h>

#include "assistant/daily_plan.hpp"
#include "assistant/next_step.hpp"
#include "assistant/note_summary.hpp"
#include "assistant/task_drafting.hpp"
#include "support/record_printers.hpp"

namespace tessellon {
namespace {

// Ends the English system prompts, and is the text expected of languageInstruction("en") as well;
// the Chinese counterpart is spelled out in DailyPlanTest.
constexpr const char* kEnglish = "Output language must be English. Do not mix languages.";

// A draft without due date and description.
TaskDraft draft(std::string title, std::string tag, std::string priority, std::string status) {
  return {.title = std::move(title),
          .tag = std::move(tag),
          .priority = std::move(priority),
          .status = std::move(status),
          .dueDate = "",
          .description = ""};
}

std::vector<Task> tasksTagged(std::initializer_list<const char*> tags) {
  std::vector<Task> tasks;
  for (const char* tag : tags) tasks.push_back({.tag = tag});
  return tasks;
}

TEST(TaskDraftingTest, KnownTagsAreDistinctInStoredOrderAndAtMost25) {
  // The empty tag is skipped and the second "work" is dropped, but "Work" stays because tags are
  // compared with their case. The survivors keep the order of their first appearance.
  EXPECT_EQ(knownTags(tasksTagged({"work", "", "Work", "work", "study"})),
            (std::vector<std::string>{"work", "Work", "study"}));
  std::vector<Task> thirty;
  // Thirty distinct tags, "0" to "29", so the limit and not the removal of duplicates shortens the
  // list; the first 25 end at "24".
  for (int i = 0; i < 30; ++i) thirty.push_back({.tag = std::to_string(i)});
  const std::vector<std::string> tags = knownTags(thirty);
  ASSERT_EQ(tags.size(), 25u);
  EXPECT_EQ(tags.back(), "24");
}

TEST(TaskDraftingTest, SendsTheExtractionPromptAndTheBrief) {
  // The quotes in the brief must be escaped in the JSON, while the Chinese text goes out as it is.
  // The expected body is raw text, so the order of the keys counts as well.
  const auto messages = taskDraftMessages("en", "2024-03-05", {"work", "学习"}, "写周报 \"A\"");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].role, "system");
  EXPECT_EQ(messages[0].content,
            std::string("You are a task extraction assistant. Convert natural language into one "
                        "actionable task JSON. Return pure JSON with keys: title, tag, priority, "
                        "dueDate, status, description. Use priority in [High, Medium, Low], "
                        "status in [Open, In Progress, Done], dueDate in YYYY-MM-DD or empty "
                        "string. Keep JSON keys in English exactly as specified, but write all "
                        "natural-language values in English. ") +
                kEnglish);
  EXPECT_EQ(messages[1].role, "user");
  EXPECT_EQ(messages[1].content,
            R"({"language":"English","today":"2024-03-05","knownTags":["work","学习"],)"
            R"("brief":"写周报 \"A\""})");
  EXPECT_EQ(taskDraftMessages("zh", "2024-03-05", {}, "x")[1].content,
            R"({"language":"Simplified Chinese","today":"2024-03-05","knownTags":[],"brief":"x"})");
}

TEST(TaskDraftingTest, ReadsTheReplyLenientlyAndShowsItAsReturned) {
  const std::string reply =
      R"({"title":" Weekly report ","tag":"work","priority":"H","dueDate":"2024-03-08",)"
      R"("status":"Completed","description":"  Summarise  ","extra":1.0})";
  const auto read = readTaskDraftReply(reply);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->draft, (TaskDraft{.title = "Weekly report",
                                    .tag = "work",
                                    .priority = "High",
                                    .status = "Done",
                                    .dueDate = "2024-03-08",
                                    .description = "Summarise"}));
  // The output is the parsed reply printed again with two-space indentation, not the normalised
  // draft, so the padding, "H", "Completed" and the extra key survive in the reply's order.
  // Numbers are reprinted too: 1.0 comes out as 1.
  EXPECT_EQ(read->output,
            "{\n  \"title\": \" Weekly report \",\n  \"tag\": \"work\",\n  \"priority\": \"H\",\n"
            "  \"dueDate\": \"2024-03-08\",\n  \"status\": \"Completed\",\n"
            "  \"description\": \"  Summarise  \",\n  \"extra\": 1\n}");
  const auto fenced = readTaskDraftReply("Sure!\n```json\n" + reply + "\n```");
  ASSERT_TRUE(fenced);
  EXPECT_EQ(fenced->draft, read->draft);
  EXPECT_EQ(fenced->output, read->output);
}

TEST(TaskDraftingTest, UnknownWordsFallBackAndAMissingTitleIsIncomplete) {
  // An empty expected value means the reply is refused. Unknown words give Medium and Open:
  // "in-progress" is not recognised though "progress" is, and " high" with its leading blank gives
  // Medium. Case is ignored ("FINISH" is Done) and a numeric tag 5 becomes "5". A title of three
  // blanks is accepted and ends up empty, whereas "", 0 or no title refuses the reply, as does
  // JSON that is not an object.
  const struct {
    std::string reply;
    std::optional<TaskDraft> expected;
  } cases[] = {
      {R"({"title":"a","priority":"urgent","status":"in-progress","dueDate":"next friday"})",
       draft("a", "", "Medium", "Open")},
      {R"({"title":"a","priority":" high","status":"progress"})",
       draft("a", "", "Medium", "In Progress")},
      {R"({"title":"a","priority":"l","status":"FINISH","tag":5})", draft("a", "5", "Low", "Done")},
      {R"({"title":"   "})", TaskDraft{}},
      {R"({"title":""})", std::nullopt},
      {R"({"title":0})", std::nullopt},
      {R"({"tag":"work"})", std::nullopt},
      {R"(["title"])", std::nullopt},
      {"null", std::nullopt},
      {"I could not do that.", std::nullopt},
  };
  for (const auto& [reply, expected] : cases) {
    const auto read = readTaskDraftReply(reply);
    EXPECT_EQ(read.has_value(), expected.has_value()) << reply;
    // Guards the dereference; if just one side has a value, the check above has already reported
    // it.
    if (read && expected) {
      EXPECT_EQ(read->draft, *expected) << reply;
    }
  }
}

TEST(TaskDraftingTest, AFillKeepsTheDraftsDueDateUnlessTheDescriptionNamesOne) {
  // The arguments are the draft's date, the description and the date from the reply. This
  // description names no day, so the reply's 2024-04-01 is ignored and the draft's date stays.
  EXPECT_EQ(chooseFilledDueDate("2024-03-05", "call the supplier about the invoice", "2024-04-01"),
            "2024-03-05");
  EXPECT_EQ(chooseFilledDueDate("2024-03-05", "call the supplier tomorrow", "2024-03-06"),
            "2024-03-06");
  // The description names a day, so the reply decides even when its date is empty: the draft's
  // 2024-03-05 is not brought back.
  EXPECT_EQ(chooseFilledDueDate("2024-03-05", "call the supplier tomorrow", ""), "");
  // With no date in the draft to keep, the reply's date is taken although the description names
  // none.
  EXPECT_EQ(chooseFilledDueDate("", "call the supplier about the invoice", "2024-04-01"),
            "2024-04-01");
}

TEST(DailyPlanTest, PlansTheFirst40OpenTasksInStoredOrder) {
  std::vector<Task> tasks;
  for (int i = 0; i < 50; ++i) {
    // Tasks 3, 13, 23, 33 and 43 are done, which leaves 45 open ones for a limit of 40.
    tasks.push_back({.title = std::to_string(i), .status = i % 10 == 3 ? "Done" : "Open"});
  }
  const Json planned = plannedTasks(tasks);
  ASSERT_EQ(planned.size(), 40u);
  EXPECT_EQ(planned[0]["title"], "0");
  // Index 3 already holds task 4 because task 3 is skipped. Of tasks 0 to 44 five are done, so the
  // fortieth open one, at index 39, is 44.
  EXPECT_EQ(planned[3]["title"], "4");
  EXPECT_EQ(planned[39]["title"], "44");
  EXPECT_TRUE(plannedTasks({{.status = "Done"}}).empty());
}

TEST(DailyPlanTest, SendsThePlannedTasksWithTheirFieldsInOrder) {
  // The id, tag and description are set here but must not appear in the request below.
  const std::vector<Task> tasks{{.id = "x",
                                 .title = "Report",
                                 .tag = "work",
                                 .priority = "High",
                                 .status = "In Progress",
                                 .dueDate = "2024-03-06",
                                 .description = "d"}};
  const auto messages = dailyPlanMessages("zh", "2024-03-05", plannedTasks(tasks));
  EXPECT_EQ(messages[0].content,
            "You are a practical productivity assistant. Generate a compact daily plan from tasks. "
            "Include 1) top priorities, 2) urgent deadlines, 3) suggested execution order. Keep it "
            "concise. Output language must be Simplified Chinese. Do not mix languages.");
  EXPECT_EQ(messages[1].content,
            R"({"language":"Simplified Chinese","today":"2024-03-05","tasks":[{"title":"Report",)"
            R"("dueDate":"2024-03-06","priority":"High","status":"In Progress"}]})");
}

TEST(NextStepTest, SendsTheTaskAndTheCoachPrompt) {
  const Task task{.title = "Report",
                  .priority = "Low",
                  .status = "Open",
                  .dueDate = "",
                  .description = "quarterly"};
  const auto messages = nextStepMessages("en", "2024-03-05", task);
  EXPECT_EQ(messages[0].content,
            std::string("You are an execution coach. Return pure JSON with keys: nextStep, "
                        "learningTip. nextStep must be one concrete action with verb + "
                        "deliverable + channel/tool + timebox. learningTip must be one practical "
                        "learning suggestion tied to this task. Keep each line concise, ideally "
                        "under 18 words. Keep JSON keys in English exactly as specified, but write "
                        "all natural-language values in English. ") +
                kEnglish);
  EXPECT_EQ(messages[1].content,
            R"({"language":"English","today":"2024-03-05","task":{"title":"Report",)"
            R"("description":"quarterly","dueDate":"","priority":"Low","status":"Open"}})");
}

TEST(NextStepTest, ShowsTheCleanedLinesOrTheirFallbacks) {
  // List markers such as "1. " and "- " at the start of a line are removed before the text is
  // shown.
  EXPECT_EQ(nextStepOutput("en", "Report",
                           R"({"nextStep":"1. Draft the outline","learningTip":"- Time it"})"),
            "Title: Report\n\nAI Next Step:\nDraft the outline\n\nLearning Tip:\nTime it");
  // Other key names stand in for missing ones: "next" for nextStep, ahead of "action", and
  // "learning" for learningTip.
  EXPECT_EQ(nextStepOutput("en", "R", R"({"next":"Call","learning":"Read","action":"x"})"),
            "Title: R\n\nAI Next Step:\nCall\n\nLearning Tip:\nRead");
  // A nextStep of blanks still counts as given, so "next" is not consulted; once cleaned it is
  // empty and the built-in sentence takes its place.
  EXPECT_EQ(nextStepOutput("en", "R", R"({"nextStep":"  ","next":"Call","studyTip":"Note"})"),
            "Title: R\n\nAI Next Step:\nSplit this into one 25-minute action and start "
            "immediately.\n\nLearning Tip:\nNote");
  // Prose without JSON is no error here: both parts use their built-in sentences, in the language
  // passed in.
  EXPECT_EQ(nextStepOutput("zh", "写报告", "Just start writing."),
            "标题: 写报告\n\nAI 下一步:\n把任务拆成一个25分钟可完成的小步骤并马上开始。\n\n"
            "学习建议:\n记录这一步的耗时与阻塞点，方便下一次提速。");
}

TEST(NoteSummaryTest, SendsTheTrimmedDraft) {
  const auto messages =
      noteSummaryMessages("en", {.title = " Old ", .tag = "", .content = "\n Met the team \n"});
  EXPECT_EQ(messages[0].content,
            std::string("You are a note assistant. Summarize the note content and return pure "
                        "JSON with keys: title, tag. title should be concise. tag should be one "
                        "short category label. Keep JSON keys in English exactly as specified, but "
                        "write all natural-language values in English. ") +
                kEnglish);
  EXPECT_EQ(messages[1].content,
            R"({"language":"English","content":"Met the team","existingTitle":"Old",)"
            R"("existingTag":""})");
}

TEST(NoteSummaryTest, FillsOnlyWhatTheReplyGives) {
  // One of the two values is enough; the missing tag reads as an empty string, which
  // applyNoteSummary takes to mean no change.
  const auto summary = readNoteSummaryReply(R"({"title":" Team sync "})");
  ASSERT_TRUE(summary);
  EXPECT_EQ(*summary, (NoteSummary{.title = "Team sync", .tag = ""}));

  // The title from the reply replaces even one edited while the request ran.
  NoteDraft draft{.title = "edited meanwhile", .tag = "old tag", .content = "c"};
  applyNoteSummary(draft, *summary);
  EXPECT_EQ(draft, (NoteDraft{.title = "Team sync", .tag = "old tag", .content = "c"}));
  // The missing tag is filled in from the draft and shown as typed, with its blanks.
  EXPECT_EQ(noteSummaryOutput(*summary, {.title = "t", .tag = " typed tag ", .content = "c"}),
            "{\n  \"title\": \"Team sync\",\n  \"tag\": \" typed tag \"\n}");

  // A list under "tags" is joined with ", " into the single tag, and a missing title is no
  // obstacle.
  EXPECT_EQ(readNoteSummaryReply("```json\n{\"tags\":[\"a\",\"b\"]}\n```"),
            (NoteSummary{.title = "", .tag = "a, b"}));
  EXPECT_FALSE(readNoteSummaryReply(R"({"title":"","tags":[]})"));
  EXPECT_FALSE(readNoteSummaryReply(R"(["title"])"));
  EXPECT_FALSE(readNoteSummaryReply("A note about the team."));
}

}  // namespace
}  // namespace tessellon

// The rules that turn a reply into values: JSON recovery, member reading, hint lines, note tags
// and date hints.
#include <gtest/gtest.h>

#include "assistant/next_step.hpp"
#include "assistant/note_summary.hpp"
#include "assistant/reply_json.hpp"
#include "assistant/task_drafting.hpp"

namespace tessellon {
namespace {

// The text must be valid JSON, because the result is unwrapped here without a check.
Json json(std::string_view text) { return parseJson(text).value(); }

// The whole reply is tried first, so a bare null is a value, not a failure. Next comes the first
// block marked json in upper or lower case, and without one the first block of the reply. One
// block is chosen: when it does not parse, a good block after it is not tried.
TEST(ParseReplyJsonTest, TakesTheWholeTextThenTheFirstJsonBlockThenTheFirstBlock) {
  const struct {
    std::string reply;
    std::optional<std::string> parsed;  // compact JSON, nothing when no value
  } cases[] = {
      {R"( {"title":"a"} )", R"({"title":"a"})"},
      {"[1,2]", "[1,2]"},
      {"\"text\"", "\"text\""},
      {"null", "null"},
      {"Here you go:\n```json\n{\"title\":\"a\"}\n```\nDone.", R"({"title":"a"})"},
      {"```JSON {\"a\":1}```", R"({"a":1})"},
      {"```Json\n\n  {\"a\":1}  \n\n```", R"({"a":1})"},
      // A block marked json wins over an earlier unmarked one.
      {"```\n{\"a\":1}\n```\n```json\n{\"b\":2}\n```", R"({"b":2})"},
      {"See:\n```\n{\"a\":1}\n```", R"({"a":1})"},
      // Another language's marker becomes part of the inner text.
      {"```python\n{\"a\":1}\n```", std::nullopt},
      {"```json\n{\"a\":}\n```\n```json\n{\"b\":2}\n```", std::nullopt},
      {"```\nnot json\n```\n```\n{\"b\":2}\n```", std::nullopt},
      {"```json\n{\"a\":1}", std::nullopt},
      {"The title is a.", std::nullopt},
      {"", std::nullopt},
      {"```json```", std::nullopt},
  };
  for (const auto& [reply, parsed] : cases) {
    const std::optional<Json> value = parseReplyJson(reply);
    if (parsed) {
      ASSERT_TRUE(value) << reply;
      EXPECT_EQ(dumpCompact(*value), *parsed) << reply;
    } else {
      EXPECT_FALSE(value) << reply;
    }
  }
}

// Zero, false and null count as unset, like a missing member. Other values become text: true as a
// word, 1.50 as 1.5, a list as compact JSON.
TEST(ReadTextMemberTest, ReadsUnsetValuesAsEmptyAndTrimsTheRest) {
  const Json reply = json(R"({"text":"  a b \n","zero":0,"no":false,"yes":true,"null":null,)"
                          R"("number":1.50,"big":1e21,"list":[1,"x"],"empty":""})");
  const struct {
    const char* member;
    std::string text;
  } cases[] = {{"text", "a b"}, {"zero", ""},      {"no", ""},       {"yes", "true"},
               {"null", ""},    {"number", "1.5"}, {"big", "1e+21"}, {"list", "[1,\"x\"]"},
               {"empty", ""},   {"missing", ""}};
  for (const auto& [member, text] : cases) {
    const auto found = reply.find(member);
    EXPECT_EQ(readTextMember(found == reply.end() ? nullptr : &*found), text) << member;
  }
}

// Leading digits are dropped even without a dot, so 25 leaves nothing and gives the fallback. The
// limit is 72 UTF-16 units: 70 letters and three Chinese characters make 73, so 72 are kept and
// three dots follow. After 71 letters, a cut at 72 would split the emoji, so it goes whole.
TEST(CleanHintLineTest, KeepsOneShortLineWithoutListMarkers) {
  const std::string fallback = "FALLBACK";
  const std::string seventyTwo(72, 'a');
  const struct {
    std::string member;  // JSON text
    std::string line;
  } cases[] = {
      {R"("1. Draft the outline in the shared document")",
       "Draft the outline in the shared document"},
      {R"("- Call the vendor")", "Call the vendor"},
      {R"("2) Send it")", "Send it"},
      {R"("30 minutes of outlining")", "minutes of outlining"},
      {R"("1.")", fallback},
      {R"("   ")", fallback},
      {R"("Write\n  the\tplan\u00a0now")", "Write the plan now"},
      {"0", fallback},
      {"false", fallback},
      {"true", "true"},
      {"25", fallback},
      {'"' + seventyTwo + '"', seventyTwo},
      {'"' + seventyTwo + "b\"", seventyTwo + "..."},
      {'"' + std::string(80, 'x') + '"', std::string(72, 'x') + "..."},
      // Chinese characters count one unit each.
      {"\"" + std::string(70, 'a') + "写报告\"", std::string(70, 'a') + "写报..."},
      // A character of two units is not cut in half.
      {"\"" + std::string(71, 'a') + "😀\"", std::string(71, 'a') + "..."},
  };
  for (const auto& [member, line] : cases) {
    const Json value = json(member);
    EXPECT_EQ(cleanHintLine(&value, fallback), line) << member;
  }
  EXPECT_EQ(cleanHintLine(nullptr, fallback), fallback);
}

// Once tags is a list or a string it decides alone, even when empty; with null or a number there,
// a string in tag is used. In a list, strings and numbers are kept, while empty strings, null,
// true and objects are dropped.
TEST(CollectNoteTagsTest, FollowsTheFirstRuleThatApplies) {
  const struct {
    std::string reply;
    std::string tag;
  } cases[] = {
      {R"({"tags":["meeting","  idea  ",""]})", "meeting, idea"},
      {R"({"tags":["a",2,null,true,{"x":1}]})", "a, 2"},
      {R"({"tags":"  work  "})", "work"},
      {R"({"tags":[],"tag":"hidden"})", ""},
      {R"({"tags":"","tag":"hidden"})", ""},
      {R"({"tags":null,"tag":" study "})", "study"},
      {R"({"tags":5,"tag":"study"})", "study"},
      {R"({"tag":7})", ""},
      {R"({})", ""},
  };
  for (const auto& [reply, tag] : cases) EXPECT_EQ(collectNoteTags(json(reply)), tag) << reply;
}

// Digits must stand apart: a letter touches them in 9:30am and a1-2, an underscore in _12/25, and
// 123:45 has too many before the colon. A Chinese character beside them does no harm. Day words
// match in either case, also inside mondays.
TEST(DetectDateHintTest, FindsDatesTimesAndDayWords) {
  const struct {
    std::string text;
    bool hint;
  } cases[] = {
      {"meet at 9:30", true},
      {"9:30am", false},
      {"2024-03-05", true},
      {"截止2024/3/5前", true},
      {"12/25", true},
      {"1-2 hours", true},
      {"a1-2", false},
      {"_12/25", false},
      {"3月5日", false},
      {"5 March", false},
      {"version 1.2", false},
      {"Q1 review", false},
      {"123:45", false},
      {"下周三前", true},
      {"月底交付", true},
      {"Due MONDAY", true},
      {"mondays", true},
      {"End Of Month report", true},
      {"call the supplier about the invoice", false},
      {"call the supplier tomorrow", true},
      {"", false},
      {" \n\t", false},
  };
  for (const auto& [text, hint] : cases) EXPECT_EQ(detectDateHint(text), hint) << text;
}

}  // namespace
}  // namespace tessellon

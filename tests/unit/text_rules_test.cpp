/*
 * Checks the small rules that turn loose input into stored text: trimming, reading JSON members,
 * mapping words to priorities and statuses, and making identifiers. Several of them must agree
 * with JavaScript to the last character, which explains the odd-looking number cases. Clock and
 * random source are fixed, so the identifiers come out the same on each run.
 */
#include <gtest/gtest.h>

#include "records/coercion.hpp"
#include "records/identifiers.hpp"
#include "records/priority_status.hpp"
#include "records/trim.hpp"
#include "support/fixed_clock.hpp"

namespace tessellon {
namespace {

// Only the ends are trimmed; the two spaces in "a  b" stay. An invalid UTF-8 byte such as 0xFF is
// kept, while the space after it still goes.
TEST(TrimText, RemovesEveryWhiteSpaceAndLineTerminatorAtBothEnds) {
  const struct {
    const char* input;
    const char* trimmed;
  } cases[] = {
      {"  Report \t\n", "Report"},
      {"\v\f\rx\r\n", "x"},
      {"\u00A0x\u00A0", "x"},
      {"\u3000\u3000", ""},
      {"\uFEFF\u2028\u2029x\u1680\u2000\u200A\u202F\u205F", "x"},
      {"a  b", "a  b"},
      {"\u200Bx\u200B", "\u200Bx\u200B"},  // zero-width space is not a space separator
      {"\u0085x", "\u0085x"},              // next line is not trimmed by JavaScript either
      {"中文\u3000", "中文"},
      {"\xff ", "\xff"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(trimText(c.input), c.trimmed) << c.input;
}

TEST(Coercion, SetMembersAndTheirText) {
  // The members cover JavaScript's falsy values, including negative zero, next to truthy ones. An
  // empty list and an object count as set, as they do in JavaScript.
  const Json object = Json::parse(R"({
    "null": null, "false": false, "zero": 0, "zeroFloat": -0.0, "empty": "",
    "true": true, "number": 5.0, "big": 1e21, "small": 1e-7, "integer": 12345678901234567890,
    "text": " a ", "list": [], "object": {"a": [1, "x"]}
  })");
  const struct {
    const char* name;
    bool set;
    const char* text;
  } cases[] = {
      {"absent", false, ""},
      {"null", false, ""},
      {"false", false, ""},
      {"zero", false, ""},
      {"zeroFloat", false, ""},
      {"empty", false, ""},
      {"true", true, "true"},
      {"number", true, "5"},
      {"big", true, "1e+21"},
      {"small", true, "1e-7"},
      {"integer", true, "12345678901234567000"},
      {"text", true, " a "},
      {"list", true, "[]"},
      {"object", true, R"({"a":[1,"x"]})"},
  };
  for (const auto& c : cases) {
    const Json* member = findMember(object, c.name);
    EXPECT_EQ(isSet(member), c.set) << c.name;
    EXPECT_EQ(coerceText(member), c.text) << c.name;
  }
  // An array has no named members, so "0" is not taken as an index.
  EXPECT_EQ(findMember(Json::array({1}), "0"), nullptr);
}

TEST(LenientRules, LowerCaseWithoutTrimming) {
  // Each text goes through both rules, so a word meant for one shows the other's default. Leading
  // spaces defeat a match: " high" gives Medium and " done" gives Open.
  const struct {
    const char* text;
    Priority priority;
    TaskStatus status;
  } cases[] = {
      {"high", Priority::High, TaskStatus::Open},
      {"H", Priority::High, TaskStatus::Open},
      {"LOW", Priority::Low, TaskStatus::Open},
      {"l", Priority::Low, TaskStatus::Open},
      {"medium", Priority::Medium, TaskStatus::Open},
      {" high", Priority::Medium, TaskStatus::Open},
      {"", Priority::Medium, TaskStatus::Open},
      {"Done", Priority::Medium, TaskStatus::Done},
      {"COMPLETED", Priority::Medium, TaskStatus::Done},
      {"finish", Priority::Medium, TaskStatus::Done},
      {" done", Priority::Medium, TaskStatus::Open},
      {"In Progress", Priority::Medium, TaskStatus::InProgress},
      {"progress", Priority::Medium, TaskStatus::InProgress},
      {"in-progress", Priority::Medium, TaskStatus::Open},
      {"open", Priority::Medium, TaskStatus::Open},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lenientPriority(c.text), c.priority) << c.text;
    EXPECT_EQ(lenientStatus(c.text), c.status) << c.text;
  }
}

TEST(PriorityAndStatus, WordsWeightsAndOpenness) {
  EXPECT_EQ(priorityWeight("High"), 3);
  EXPECT_EQ(priorityWeight("Medium"), 2);
  EXPECT_EQ(priorityWeight("Low"), 1);
  // Weights accept only the exact word: "high" gets the same 2 as Medium, although the lenient
  // rule would read it as High.
  EXPECT_EQ(priorityWeight("high"), 2);
  EXPECT_EQ(statusWord(TaskStatus::InProgress), "In Progress");
  EXPECT_EQ(statusFromWord("In Progress"), TaskStatus::InProgress);
  EXPECT_EQ(statusFromWord("in progress"), std::nullopt);
  EXPECT_TRUE(isOpenStatus("In Progress"));
  EXPECT_TRUE(isOpenStatus("Open"));
  EXPECT_FALSE(isOpenStatus("Done"));
}

// An exported record read back keeps its words: each stored word reads as itself by the exact
// and by the lenient rule, and a text that is no word gets the default's entry.
TEST(PriorityAndStatus, EveryWordPassesBothRulesUnchanged) {
  // The loops run over the word tables themselves, so a word added there is tested without a
  // change here, and it must be readable by the lenient rule as well.
  for (const PriorityWord& entry : kPriorityWords) {
    EXPECT_EQ(priorityWord(entry.value), entry.word);
    EXPECT_EQ(priorityFromWord(entry.word), entry.value) << entry.word;
    EXPECT_EQ(lenientPriority(entry.word), entry.value) << entry.word;
    // Compares addresses: the lookup has to return the table's own entry, not a copy of it.
    EXPECT_EQ(&priorityEntry(entry.word), &entry);
  }
  for (const StatusWord& entry : kStatusWords) {
    EXPECT_EQ(statusWord(entry.value), entry.word);
    EXPECT_EQ(statusFromWord(entry.word), entry.value) << entry.word;
    EXPECT_EQ(lenientStatus(entry.word), entry.value) << entry.word;
    EXPECT_EQ(&statusEntry(entry.word), &entry);
  }
  EXPECT_EQ(priorityEntry("Urgent").value, kDefaultPriority);
  EXPECT_EQ(statusEntry("Blocked").value, kDefaultStatus);
}

TEST(FreshIdentifier, PrefixTimeInBase36AndSixRandomDigits) {
  testing::FixedClock clock(1'700'000'000'000);  // "loyw3v28" in base 36
  testing::FixedRandom random(0.123456789);
  // The seventh digit onward is dropped, not rounded into the sixth. At time 0 the middle part is
  // a plain "0", not an empty text.
  EXPECT_EQ(freshIdentifier("task", clock, random), "task_loyw3v28_4fzzzx");
  clock.set(0);
  EXPECT_EQ(freshIdentifier("note", clock, random), "note_0_4fzzzx");
}

TEST(FreshIdentifier, RandomPartFollowsJavaScriptBase36Digits) {
  const struct {
    double fraction;
    const char* digits;
  } cases[] = {
      {0.0, ""},
      {0.5, "i"},
      {0.25, "9"},
      {1.0 / 3, "c"},
      {0.123456789, "4fzzzx"},
      {0.999999999, "zzzzzx"},
      {0.1, "3lllll"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(base36FractionDigits(c.fraction, 6), c.digits) << c.fraction;

  // All digits, including the rounding of the last one.
  EXPECT_EQ(base36FractionDigits(0.123456789, 99), "4fzzzxjylrx");
  // 0.1 gives 3.6, then 21.6 again and again, so "3" is followed by a run of "l" (21). Where the
  // double's precision ends, 21.6 rounds up to 22, "m"; cut to six digits the same number ends in
  // a plain "l".
  EXPECT_EQ(base36FractionDigits(0.1, 99), "3lllllllllm");
  EXPECT_EQ(base36FractionDigits(0.9999999999999999, 99), "zzzzzzzzzza");
}

}  // namespace
}  // namespace tessellon

/*
 * Checks the limits and repairs of the JSON parser, and the escaping done by the compact writer.
 * Refused input gives an empty result, which the tests read as false.
 */
#include "records/json_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessellon {
namespace {

TEST(ParseJson, RefusesWhatIsNotJson) {
  // The last two are well-formed at first sight: one holds a byte that is not valid UTF-8, the
  // other a number too large for a double.
  for (const char* text : {"", "{", "[1,]", "nul", "{\"a\":1}x", "\"\xff\"", "1e400"}) {
    EXPECT_FALSE(parseJson(text)) << text;
  }
}

TEST(ParseJson, RefusesNestingBeyondTheLimitWithoutExhaustingTheStack) {
  const auto nested = [](std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  EXPECT_TRUE(parseJson(nested(kMaxJsonDepth)));
  EXPECT_FALSE(parseJson(nested(kMaxJsonDepth + 1)));
  EXPECT_FALSE(parseJson(nested(100'000)));
  // Brackets inside texts do not count.
  EXPECT_TRUE(parseJson("[\"" + std::string(100'000, '[') + "\\\"[\"]"));
}

TEST(ParseJson, RefusesMoreValuesThanTheCallerTakesCountingNoneInsideTexts) {
  // Containers count as values but object keys do not: the first array is 1 + 3 = 4 values, and
  // the nested object is two objects and two numbers, also 4.
  const struct {
    const char* text;
    std::size_t maxValues;
    bool parsed;
  } cases[] = {
      {"[1,2,3]", 4, true},
      {"[1,2,3]", 3, false},
      {R"({"a":{"b":1},"c":2})", 4, true},
      {R"({"a":{"b":1},"c":2})", 3, false},
      {R"(["a,b,c,d,{[", "\",["])", 3, true},
      {"7", 1, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseJson(c.text, c.maxValues).has_value(), c.parsed) << c.text << " " << c.maxValues;
  }
}

// In the third case the first surrogate stands alone and the next two form a pair, U+10000. In the
// fifth the backslash itself is escaped, so no surrogate is read.
TEST(ParseJson, ReadsEscapedLoneSurrogatesAsReplacementCharacters) {
  const struct {
    const char* text;
    const char* value;
  } cases[] = {
      {R"("\ud800")", "\uFFFD"},
      {R"("a\udc00b")", "a\uFFFDb"},
      {R"("\ud800\ud800\udc00")", "\uFFFD\U00010000"},
      {R"("\ud83d\ude00")", "\U0001F600"},
      {R"("\\ud800")", "\\ud800"},
      {R"("\ud800\n")", "\uFFFD\n"},
  };
  for (const auto& c : cases) {
    const auto value = parseJson(c.text);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(value->get<std::string>(), c.value) << c.text;
  }
}

TEST(DumpCompact, EscapesOnlyWhatJavaScriptEscapes) {
  const Json value = {{"text", "\"\\/\b\f\n\r\t\x01\x1f\x7f é 中 \u2028 😀"}, {"n", 1}};
  EXPECT_EQ(dumpCompact(value),
            "{\"text\":\"\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f é 中 \u2028 😀\",\"n\":1}");
}

TEST(DumpCompact, WritesInvalidUtf8AsReplacementCharacters) {
  // The literal is split because a hex escape would otherwise take the following b as another
  // digit.
  EXPECT_EQ(dumpCompact(Json("a\xff"
                             "b")),
            "\"a\uFFFDb\"");
}

}  // namespace
}  // namespace tessellon

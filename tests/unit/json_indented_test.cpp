/*
 * Parses JSON texts and compares their two-space indented form with the expected text, including
 * empty containers that stay on one line.
 */
#include "records/json_indented.hpp"

#include <gtest/gtest.h>

namespace tessellon {
namespace {

TEST(DumpIndentedTest, WritesWhatJsonStringifyWritesWithTwoSpaces) {
  const struct {
    std::string json;
    std::string indented;
  } cases[] = {
      {"{}", "{}"},
      {"[]", "[]"},
      {"\"写\\u0001\"", "\"写\\u0001\""},
      {R"({"a":[],"b":{},"c":[1,{"d":null}]})",
       "{\n  \"a\": [],\n  \"b\": {},\n  \"c\": [\n    1,\n    {\n      \"d\": null\n    }\n  "
       "]\n}"},
      {"[1.0,1e-7,1e21,123456789012345678901,-0,0.1,true]",
       "[\n  1,\n  1e-7,\n  1e+21,\n  123456789012345680000,\n  0,\n  0.1,\n  true\n]"},
  };
  // Numbers come out as JavaScript doubles: 1.0 loses its fraction, -0 its sign, and the 21-digit
  // integer its last digits.
  for (const auto& [json, indented] : cases) {
    EXPECT_EQ(dumpIndented(parseJson(json).value()), indented) << json;
  }
}

}  // namespace
}  // namespace tessellon

/*
 * Checks that doubles are written with the digits and exponent form that JavaScript uses, and that
 * non-finite ones become null.
 */
#include "records/js_number.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tessellon {
namespace {

TEST(JsonNumberText, WritesNumbersAsJavaScriptDoes) {
  // Plain digits run from 1e-6 up to just below 1e21; outside that range an exponent is written.
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the literal itself already rounds
  // to the even neighbour ending in 992.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {5.0, "5"},
      {-0.0, "0"},
      {0.1, "0.1"},
      {-1.5, "-1.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {123456789012345680000.0, "123456789012345680000"},
      {1e21, "1e+21"},
      {1.5e21, "1.5e+21"},
      {1e-6, "0.000001"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {-2.5e-10, "-2.5e-10"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {9007199254740993.0, "9007199254740992"},
      {1234.5678, "1234.5678"},
      {100, "100"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsonNumberText(c.value), c.text) << c.text;
}

TEST(JsonNumberText, WritesNonFiniteNumbersAsNull) {
  EXPECT_EQ(jsonNumberText(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(jsonNumberText(-std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(jsonNumberText(std::numeric_limits<double>::quiet_NaN()), "null");
}

}  // namespace
}  // namespace tessellon

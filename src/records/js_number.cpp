/*
 * Writes a double as JavaScript does. std::to_chars supplies the shortest digits that read back as
 * the same value; they are reduced to a bare digit string and an exponent, and the position of the
 * decimal point then selects one of four layouts.
 */
#include "records/js_number.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace tessellon {

std::string jsonNumberText(double value) {
  if (!std::isfinite(value)) return "null";
  if (value == 0) return "0";

  // Shortest round-trip digits in scientific form: "d[.ddd]e[+-]xx".
  std::array<char, 32> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                     std::chars_format::scientific);
  const std::string_view scientific(buffer.data(),
                                    static_cast<std::size_t>(written.ptr - buffer.data()));
  const std::size_t e = scientific.find('e');
  std::string digits(scientific.substr(0, e));
  if (digits.size() > 1) digits.erase(1, 1);  // drop the point
  // atoi needs a terminator, which to_chars does not write; the zero-filled buffer, longer than
  // any output here, provides it.
  const int exponent = std::atoi(scientific.data() + e + 1);

  // The decimal point sits after `point` digits (ECMAScript's n).
  const int count = static_cast<int>(digits.size());
  const int point = exponent + 1;
  std::string text = value < 0 ? "-" : "";
  // 1500 has digits "15" and point 4, so two zeros are added.
  if (count <= point && point <= 21) {
    text += digits;
    text.append(static_cast<std::size_t>(point - count), '0');
  } else if (0 < point && point <= 21) {
    text += digits.substr(0, static_cast<std::size_t>(point));
    text += '.';
    text += digits.substr(static_cast<std::size_t>(point));
  } else if (-6 < point && point <= 0) {
    // 0.0015 has digits "15" and point -2, so two zeros go between "0." and the digits.
    text += "0.";
    text.append(static_cast<std::size_t>(-point), '0');
    text += digits;
  } else {
    text += digits.substr(0, 1);
    if (count > 1) {
      text += '.';
      text += digits.substr(1);
    }
    text += exponent < 0 ? "e-" : "e+";
    text += std::to_string(std::abs(exponent));
  }
  return text;
}

}  // namespace tessellon

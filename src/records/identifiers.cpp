#include "records/identifiers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tessellon {
namespace {

constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int kRadix = 36;
constexpr std::size_t kRandomDigits = 6;

std::string base36(std::uint64_t value) {
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value % kRadix]);
    value /= kRadix;
  } while (value != 0);
  return text;
}

}  // namespace

std::string base36FractionDigits(double fraction, std::size_t maxDigits) {
  // Digits are produced until the remaining fraction is within half the gap to the next double
  // (delta), then the last digit is rounded; a carry past the first digit leaves no digits.
  std::string digits;
  if (!(fraction > 0 && fraction < 1)) return digits;
  double delta = 0.5 * (std::nextafter(fraction, 2.0) - fraction);
  delta = std::max(std::nextafter(0.0, 1.0), delta);
  while (fraction >= delta) {
    fraction *= kRadix;
    delta *= kRadix;
    const int digit = static_cast<int>(fraction);
    digits += kDigits[static_cast<std::size_t>(digit)];
    fraction -= digit;
    if ((fraction > 0.5 || (fraction == 0.5 && (digit & 1) != 0)) && fraction + delta > 1) {
      while (!digits.empty()) {
        const std::size_t last = kDigits.find(digits.back());
        digits.pop_back();
        if (last + 1 < kRadix) {
          digits += kDigits[last + 1];
          break;
        }
      }
      break;
    }
  }
  if (digits.size() > maxDigits) digits.resize(maxDigits);
  return digits;
}

std::string freshIdentifier(std::string_view prefix, const Clock& clock, Random& random) {
  std::string id(prefix);
  id += '_';
  id += base36(static_cast<std::uint64_t>(std::max<std::int64_t>(0, clock.nowMs())));
  id += '_';
  id += base36FractionDigits(random.nextFraction(), kRandomDigits);
  return id;
}

}  // namespace tessellon

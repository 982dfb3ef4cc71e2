/*
 * Fills a buffer from the kernel's random source and spells it as lowercase hex, two digits per
 * byte, high half first.
 */
#include "web/random_hex.hpp"

#include <sys/random.h>

#include <cerrno>
#include <vector>

namespace tessellon {

std::optional<std::string> randomHex(std::size_t byteCount) {
  std::vector<unsigned char> bytes(byteCount);
  std::size_t filled = 0;
  while (filled < byteCount) {
    const ssize_t got = getrandom(bytes.data() + filled, byteCount - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    // getrandom may return fewer bytes than asked, so the loop resumes after those already filled.
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(byteCount * 2);
  for (const unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0f];
  }
  return hex;
}

}  // namespace tessellon

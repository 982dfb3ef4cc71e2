// Feeds arbitrary requests to tessellon-web's request guard. The first byte says which of Host,
// Origin, Cookie and the query's token are present, the next two give the server's port, and the
// rest holds method, path, Host, Origin, Cookie and token, one per line. Whatever arrives, a
// request gets through only with this server's Host, a POST only with its Origin, and only with
// the token; and the token where it belongs always gets through.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "web/request_guard.hpp"

namespace {

using namespace tessellon;

constexpr std::string_view kToken = "4f1c0e9a7b2d6e8f0a1b3c5d7e9f1a2b";

void require(bool holds) {
  if (!holds) __builtin_trap();
}

std::string lowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool isOwnHost(std::optional<std::string_view> host, const std::string& port) {
  if (!host) return false;
  const std::string name = lowered(*host);
  return name == "127.0.0.1:" + port || name == "localhost:" + port;
}

bool isOwnOrigin(std::optional<std::string_view> origin, const std::string& port) {
  return origin && (*origin == "http://127.0.0.1:" + port || *origin == "http://localhost:" + port);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t present = data[0];
  const auto port = static_cast<std::uint16_t>(data[1] << 8 | data[2]);
  std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  std::array<std::string_view, 6> lines{};
  for (std::string_view& line : lines) {
    const std::size_t end = rest.find('\n');
    line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  const auto optional = [&](int bit, std::string_view line) {
    return (present >> bit & 1) != 0 ? std::optional<std::string_view>(line) : std::nullopt;
  };
  const GuardedRequest request{.method = lines[0],
                               .path = lines[1],
                               .host = optional(0, lines[2]),
                               .origin = optional(1, lines[3]),
                               .cookieHeader = optional(2, lines[4]),
                               .queryToken = optional(3, lines[5])};

  const GuardVerdict verdict = checkRequest(request, kToken, port);
  const std::string portText = std::to_string(port);
  const bool ownHost = isOwnHost(request.host, portText);
  const bool passes = verdict == GuardVerdict::allow || verdict == GuardVerdict::allowAndSetCookie;
  require((verdict == GuardVerdict::wrongHost) == !ownHost);
  if (passes && request.method == "POST") require(isOwnOrigin(request.origin, portText));
  if (verdict == GuardVerdict::allowAndSetCookie) {
    require(request.method == "GET" && request.path == "/" && request.queryToken == kToken);
  }
  if (verdict == GuardVerdict::allow) {
    const std::optional<std::string_view> cookie =
        findCookie(request.cookieHeader.value_or(""), kTokenCookie);
    require(cookie == kToken);
  }

  const bool mayPost = request.method != "POST" || isOwnOrigin(request.origin, portText);
  if (ownHost && request.method == "GET" && request.path == "/" && request.queryToken == kToken) {
    require(verdict == GuardVerdict::allowAndSetCookie);
  }
  if (ownHost && mayPost &&
      request.cookieHeader == std::string(kTokenCookie) + "=" + std::string(kToken)) {
    require(passes);
  }
  return 0;
}

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessellon {

// The cookie that carries the access token once the first page load has shown it.
inline constexpr std::string_view kTokenCookie = "tessellon_token";

// The Host header names this server: "127.0.0.1:PORT" or "localhost:PORT". Anything else may
// be another site's name rebound to the loopback address.
bool isAllowedHost(std::string_view host, std::uint16_t port);

// The Origin header names a page of this server.
bool isAllowedOrigin(std::string_view origin, std::uint16_t port);

// Equality whose time depends on the expected token's length only, not on where a guess differs.
bool tokensEqual(std::string_view given, std::string_view expected);

// The value of the first cookie called name in a Cookie header.
std::optional<std::string_view> findCookie(std::string_view cookieHeader, std::string_view name);

// What the guard looks at in one request; absent headers are nullopt.
struct GuardedRequest {
  std::string_view method;
  std::string_view path;
  std::optional<std::string_view> host;
  std::optional<std::string_view> origin;
  std::optional<std::string_view> cookieHeader;
  std::optional<std::string_view> queryToken;  // the "token" query parameter
};

enum class GuardVerdict {
  allow,
  allowAndSetCookie,  // the page load that carried the token in its address
  wrongHost,
  forbidden,
};

// Every request needs the right Host and the token, which the query may carry only on GET "/";
// a POST also needs the server's own Origin.
GuardVerdict checkRequest(const GuardedRequest& request, std::string_view token,
                          std::uint16_t port);

}  // namespace tessellon

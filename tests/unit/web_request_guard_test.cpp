/*
 * Checks which requests the local web server answers. Small rules for the Host header, the Origin
 * header, token comparison and cookie lookup are tested one by one, then the verdict that combines
 * them. The first page load carries the token in its query and is answered with a cookie; later
 * requests have to bring that cookie. Requests that post also need an origin belonging to this
 * server.
 */
#include <gtest/gtest.h>

#include <string>

#include "web/request_guard.hpp"

namespace tessellon {
namespace {

constexpr std::uint16_t kPort = 8123;
const std::string kToken(64, 'a');
// Built from kToken during start-up, so it must stay below it: objects in one source file are
// initialized in the order they are defined.
const std::string kCookie = "tessellon_token=" + kToken;

TEST(RequestGuard, HostMustNameThisServer) {
  EXPECT_TRUE(isAllowedHost("127.0.0.1:8123", kPort));
  EXPECT_TRUE(isAllowedHost("localhost:8123", kPort));
  // Host names compare without regard to case.
  EXPECT_TRUE(isAllowedHost("LocalHost:8123", kPort));
  // The port must be present and match as a whole: with 8123 expected, both 812 and 81234 fail.
  // The name must match as a whole too, so "localhost.evil.example" does not pass for its first
  // label.
  for (const std::string_view host :
       {"127.0.0.1", "localhost", "127.0.0.1:8124", "127.0.0.1:81234", "127.0.0.1:812",
        "evil.example:8123", "localhost.evil.example:8123", "127.0.0.2:8123", "[::1]:8123",
        "x127.0.0.1:8123", " 127.0.0.1:8123", "127.0.0.1:8123:8123", ""}) {
    EXPECT_FALSE(isAllowedHost(host, kPort)) << host;
  }
}

TEST(RequestGuard, OriginMustBeThisServersPages) {
  EXPECT_TRUE(isAllowedOrigin("http://127.0.0.1:8123", kPort));
  EXPECT_TRUE(isAllowedOrigin("http://localhost:8123", kPort));
  // An origin is scheme, host and port and nothing more, so even a trailing slash is refused, as
  // is the "null" that browsers send for opaque origins.
  for (const std::string_view origin :
       {"null", "", "https://127.0.0.1:8123", "http://127.0.0.1:8124", "http://127.0.0.1",
        "http://127.0.0.1:8123/", "http://evil.example:8123", "http://localhost:81234",
        "http://127.0.0.1:8123:8123", "http://user@127.0.0.1:8123"}) {
    EXPECT_FALSE(isAllowedOrigin(origin, kPort)) << origin;
  }
}

TEST(RequestGuard, TokensEqualOnlyWhenIdentical) {
  EXPECT_TRUE(tokensEqual(kToken, kToken));
  EXPECT_FALSE(tokensEqual("", kToken));
  EXPECT_FALSE(tokensEqual(kToken.substr(1), kToken));
  EXPECT_FALSE(tokensEqual(kToken + "a", kToken));
  // Differs in the last character only, so a comparison that stopped early would wrongly pass.
  std::string lastDiffers = kToken;
  lastDiffers.back() = 'b';
  EXPECT_FALSE(tokensEqual(lastDiffers, kToken));
}

TEST(RequestGuard, FindsTheNamedCookie) {
  struct Case {
    std::string_view header;
    std::optional<std::string_view> value;
  };
  // Spaces around name and value and a pair of quotes are dropped, and the first of two equal
  // names wins. An empty value is still a found cookie, unlike a name without "=". The name ends
  // at the first "=", so "a=tessellon_token=abc" is a cookie called a.
  const Case cases[] = {
      {"tessellon_token=abc", "abc"},
      {"a=1; tessellon_token=abc; b=2", "abc"},
      {"a=1;tessellon_token=abc", "abc"},
      {"  tessellon_token = abc  ", "abc"},
      {"tessellon_token=\"abc\"", "abc"},
      {"tessellon_token=", ""},
      {"tessellon_token=abc; tessellon_token=def", "abc"},
      {"xtessellon_token=abc", std::nullopt},
      {"tessellon_tokenx=abc", std::nullopt},
      {"tessellon_token", std::nullopt},
      {"a=tessellon_token=abc", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findCookie(c.header, kTokenCookie), c.value) << c.header;
  }
}

TEST(RequestGuard, Verdicts) {
  const std::string wrongToken(64, 'b');
  const std::string wrongCookie = "tessellon_token=" + wrongToken;
  struct Case {
    const char* what;
    // Filled in the order method, path, Host, Origin, Cookie header and query token; {} leaves one
    // empty.
    GuardedRequest request;
    GuardVerdict verdict;
  };
  const std::string_view host = "127.0.0.1:8123";
  const std::string_view origin = "http://localhost:8123";
  // The query token counts only for GET on "/"; on another path or with POST it is refused even
  // when correct. Reading needs no origin, but posting needs both origin and cookie.
  const Case cases[] = {
      {"first load", {"GET", "/", host, {}, {}, kToken}, GuardVerdict::allowAndSetCookie},
      {"reload", {"GET", "/", host, {}, kCookie, {}}, GuardVerdict::allow},
      {"asset", {"GET", "/assets/a.js", host, {}, kCookie, {}}, GuardVerdict::allow},
      {"events", {"GET", "/events", host, {}, kCookie, {}}, GuardVerdict::allow},
      {"message", {"POST", "/message", host, origin, kCookie, {}}, GuardVerdict::allow},
      {"no token", {"GET", "/", host, {}, {}, {}}, GuardVerdict::forbidden},
      {"wrong query token", {"GET", "/", host, {}, {}, wrongToken}, GuardVerdict::forbidden},
      {"wrong cookie", {"GET", "/", host, {}, wrongCookie, {}}, GuardVerdict::forbidden},
      {"query token off /", {"GET", "/events", host, {}, {}, kToken}, GuardVerdict::forbidden},
      {"query token on POST", {"POST", "/", host, origin, {}, kToken}, GuardVerdict::forbidden},
      {"no host", {"GET", "/", {}, {}, kCookie, {}}, GuardVerdict::wrongHost},
      {"foreign host",
       {"GET", "/", "evil.example:8123", {}, kCookie, kToken},
       GuardVerdict::wrongHost},
      {"post without origin", {"POST", "/message", host, {}, kCookie, {}}, GuardVerdict::forbidden},
      {"post from another site",
       {"POST", "/message", host, "http://evil.example", kCookie, {}},
       GuardVerdict::forbidden},
      {"post without token", {"POST", "/message", host, origin, {}, {}}, GuardVerdict::forbidden},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checkRequest(c.request, kToken, kPort), c.verdict) << c.what;
  }
}

}  // namespace
}  // namespace tessellon

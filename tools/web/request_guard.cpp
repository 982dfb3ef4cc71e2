/*
 * Decides whether a request may go on, from views of its method, address and headers, and keeps no
 * state. checkRequest applies the tests in order: Host, then Origin for a POST, then the token
 * from the query or the cookie. A failed Host or Origin test settles the verdict before any token
 * is compared.
 */
#include "web/request_guard.hpp"

#include <string>

namespace tessellon {
namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view trimSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The NAME of "NAME:PORT" when PORT is port, written as the browser writes it.
std::optional<std::string_view> nameBeforePort(std::string_view authority, std::uint16_t port) {
  const std::size_t colon = authority.rfind(':');
  // The port is compared as text, so for port 8080 "localhost:8080" gives "localhost", while
  // "localhost:08080" and a bare "localhost" give nothing.
  if (colon == std::string_view::npos || authority.substr(colon + 1) != std::to_string(port)) {
    return std::nullopt;
  }
  return authority.substr(0, colon);
}

}  // namespace

bool isAllowedHost(std::string_view host, std::uint16_t port) {
  const std::optional<std::string_view> name = nameBeforePort(host, port);
  // Host names are case-insensitive; the address has only one spelling.
  return name && (*name == "127.0.0.1" || equalsIgnoringAsciiCase(*name, "localhost"));
}

bool isAllowedOrigin(std::string_view origin, std::uint16_t port) {
  constexpr std::string_view kScheme = "http://";
  if (!origin.starts_with(kScheme)) return false;
  const std::optional<std::string_view> name = nameBeforePort(origin.substr(kScheme.size()), port);
  return name && (*name == "127.0.0.1" || *name == "localhost");
}

bool tokensEqual(std::string_view given, std::string_view expected) {
  // A length mismatch is recorded first because the loop covers only the expected characters:
  // "abcd" against "abc" matches at all three, and this 1 alone makes the result false.
  unsigned char difference = given.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const char other = i < given.size() ? given[i] : '\0';
    difference |= static_cast<unsigned char>(other ^ expected[i]);
  }
  return difference == 0;
}

// Takes one pair off the front of the header per round and skips pairs without "=". The result is
// a view into cookieHeader, so it must not outlive that text.
std::optional<std::string_view> findCookie(std::string_view cookieHeader, std::string_view name) {
  while (!cookieHeader.empty()) {
    const std::size_t semicolon = cookieHeader.find(';');
    const std::string_view pair = trimSpaces(cookieHeader.substr(0, semicolon));
    cookieHeader = semicolon == std::string_view::npos ? std::string_view()
                                                       : cookieHeader.substr(semicolon + 1);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos || trimSpaces(pair.substr(0, equals)) != name) continue;
    std::string_view value = trimSpaces(pair.substr(equals + 1));
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return std::nullopt;
}

GuardVerdict checkRequest(const GuardedRequest& request, std::string_view token,
                          std::uint16_t port) {
  if (!request.host || !isAllowedHost(*request.host, port)) return GuardVerdict::wrongHost;
  if (request.method == "POST" && (!request.origin || !isAllowedOrigin(*request.origin, port))) {
    return GuardVerdict::forbidden;
  }
  // A wrong token in the address is not final: the cookie is still tried, so a page reloaded from
  // an old address passes if its cookie is right.
  const bool tokenInAddress = request.method == "GET" && request.path == "/" &&
                              request.queryToken && tokensEqual(*request.queryToken, token);
  if (tokenInAddress) return GuardVerdict::allowAndSetCookie;
  if (request.cookieHeader) {
    const std::optional<std::string_view> cookie = findCookie(*request.cookieHeader, kTokenCookie);
    if (cookie && tokensEqual(*cookie, token)) return GuardVerdict::allow;
  }
  return GuardVerdict::forbidden;
}

}  // namespace tessellon

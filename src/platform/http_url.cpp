/*
 * Splits a URL into its parts with GLib, names the first thing that makes it unfit, and answers
 * questions about its host.
 */
#include "platform/http_url.hpp"

#include <arpa/inet.h>

#include "platform/glib_handles.hpp"

namespace tessellon {

std::string HttpUrl::origin() const {
  const bool ipv6 = host.find(':') != std::string::npos;
  std::string text = scheme;
  text.append("://").append(ipv6 ? "[" : "").append(host).append(ipv6 ? "]" : "");
  if (port != -1) text.append(":").append(std::to_string(port));
  return text;
}

bool HttpUrl::loopback() const {
  if (host == "localhost" || host.ends_with(".localhost")) return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

HttpUrl parseHttpUrl(std::string_view text) {
  const std::string copy(text);
  const GUriOwner owner(g_uri_parse(copy.c_str(), G_URI_FLAGS_NONE, nullptr));
  GUri* uri = owner.get();
  HttpUrl url;
  const char* host = uri != nullptr ? g_uri_get_host(uri) : nullptr;
  // Returned with every field at its default, `problem` included.
  if (host == nullptr || *host == '\0') return url;
  url.scheme = g_uri_get_scheme(uri);
  url.host = host;
  url.port = g_uri_get_port(uri);
  url.path = g_uri_get_path(uri);
  // The parts are already filled in, so a refused URL still carries them.
  if (url.scheme != "http" && url.scheme != "https") {
    url.problem = HttpUrlProblem::scheme;
  } else if (g_uri_get_userinfo(uri) != nullptr) {
    url.problem = HttpUrlProblem::userInfo;
  } else if (g_uri_get_query(uri) != nullptr) {
    url.problem = HttpUrlProblem::query;
  } else if (g_uri_get_fragment(uri) != nullptr) {
    url.problem = HttpUrlProblem::fragment;
  } else {
    url.problem = HttpUrlProblem::none;
  }
  return url;
}

}  // namespace tessellon

#pragma once

#include <string>
#include <string_view>

namespace tessellon {

// What keeps a text from being an address that HTTP requests can be sent to and paths appended to.
enum class HttpUrlProblem { none, notAUrl, scheme, userInfo, query, fragment };

// An absolute http or https URL naming a host, with no credentials, query or fragment.
struct HttpUrl {
  HttpUrlProblem problem = HttpUrlProblem::notAUrl;
  std::string scheme{};  // "http" or "https"
  std::string host{};    // an IPv6 address without its brackets
  int port = -1;         // none given
  std::string path{};    // as written, possibly empty

  // scheme://host[:port]
  std::string origin() const;
  // The host is this machine: "localhost" or a name under it, 127.0.0.0/8 or ::1.
  bool loopback() const;
};

HttpUrl parseHttpUrl(std::string_view text);

}  // namespace tessellon

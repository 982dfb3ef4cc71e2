#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/result.hpp"

namespace tessellon {

struct HttpRequest {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // name, value
  std::string body;
  // The whole exchange, the response's last byte included, must end within this; zero sets no
  // limit. A server that trickles bytes would otherwise keep a request alive for good.
  std::chrono::seconds deadline{0};
};

struct HttpResponse {
  int status = 0;
  std::string body;
};

// The response, or an error of origin `network` saying why none arrived (its message may be
// empty).
using HttpResult = Result<HttpResponse>;

// POSTs without blocking the caller. `done` runs later on the UI thread (through the Scheduler),
// never inside post() itself. There is no cancellation.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual void post(HttpRequest request, std::function<void(HttpResult)> done) = 0;
};

}  // namespace tessellon

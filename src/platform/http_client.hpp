#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tessellon {

struct HttpRequest {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // name, value
  std::string body;
};

struct HttpResponse {
  int status = 0;  // 0 when no response arrived
  std::string body;
  std::string failure;  // why no response arrived; empty when one did
};

// POSTs without blocking the caller. `done` runs later on the UI thread (through the Scheduler),
// never inside post() itself. There is no cancellation.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual void post(HttpRequest request, std::function<void(HttpResponse)> done) = 0;
};

}  // namespace tessellon

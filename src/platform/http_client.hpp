#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/http_failure.hpp"
#include "platform/result.hpp"

namespace tessellon {

enum class HttpMethod { post, get };

// Set from any thread to end a request: its transfer stops within about a second, and its `done`
// never runs.
using HttpCancellation = std::shared_ptr<std::atomic<bool>>;

struct HttpRequest {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // name, value
  std::string body;
  // The whole exchange, the response's last byte included, must end within this; zero sets no
  // limit. A server that trickles bytes would otherwise keep a request alive for good.
  std::chrono::seconds deadline{0};
  HttpMethod method = HttpMethod::post;  // a GET sends no body
  HttpCancellation cancellation{};       // none: the request runs to its end
};

struct HttpResponse {
  int status = 0;
  std::string body;
};

// The response, or an error of origin `network` saying why none arrived: its cause an
// HttpFailure, its message the transport's own description (which may be empty).
using HttpResult = Result<HttpResponse>;

// Sends without blocking the caller. `done` runs later on the UI thread (through the Scheduler),
// never inside send() itself, and not at all once the request's cancellation is set.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual void send(HttpRequest request, std::function<void(HttpResult)> done) = 0;
};

}  // namespace tessellon

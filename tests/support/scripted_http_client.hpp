#pragma once

#include <deque>
#include <functional>
#include <utility>

#include "platform/http_client.hpp"

namespace tessellon::testing {

// Keeps each request until the test answers it; the answer runs at once, as the UI thread would
// run it, unless the request was cancelled.
class ScriptedHttpClient final : public HttpClient {
 public:
  void send(HttpRequest request, std::function<void(HttpResult)> done) override {
    pending_.push_back({std::move(request), std::move(done)});
  }

  std::size_t pendingCount() const { return pending_.size(); }
  const HttpRequest& nextRequest() const { return pending_.front().first; }

  // Answers the oldest pending request.
  void answer(HttpResult response) {
    auto [request, done] = std::move(pending_.front());
    pending_.pop_front();
    if (!request.cancellation || !*request.cancellation) done(std::move(response));
  }

 private:
  std::deque<std::pair<HttpRequest, std::function<void(HttpResult)>>> pending_;
};

}  // namespace tessellon::testing

#pragma once

#include <atomic>
#include <chrono>
#include <memory>

#include "platform/http_client.hpp"
#include "platform/lifetime.hpp"
#include "platform/scheduler.hpp"

namespace tessellon {

// libcurl, each request on the scheduler's background pool. TLS is verified and proxies come from
// the usual environment variables. A request fails when it cannot connect within `connect`, when no
// byte has moved for `stall`, or when it has not ended by its own deadline.
class CurlHttpClient final : public HttpClient {
 public:
  struct Limits {
    std::chrono::seconds connect{30};
    std::chrono::seconds stall{120};
  };

  explicit CurlHttpClient(Scheduler& scheduler) : CurlHttpClient(scheduler, Limits{}) {}
  CurlHttpClient(Scheduler& scheduler, Limits limits);
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;
  // Aborts the requests still running, within about a second; their results are dropped.
  ~CurlHttpClient() override;

  void send(HttpRequest request, std::function<void(HttpResult)> done) override;

 private:
  Scheduler& scheduler_;
  Limits limits_;
  std::shared_ptr<std::atomic<bool>> gone_ = std::make_shared<std::atomic<bool>>(false);
  Lifetime lifetime_;
};

}  // namespace tessellon

#pragma once

#include <glib.h>

#include <atomic>
#include <chrono>

#include "platform/glib_handles.hpp"
#include "platform/http_client.hpp"
#include "platform/lifetime.hpp"
#include "platform/scheduler.hpp"

namespace tessellon {

// libcurl, each request on a small pool of the client's own, so that requests that hang never hold
// back the scheduler's background work (a save); the result is posted to the UI thread through
// the scheduler. TLS is verified and proxies come from the usual environment variables. A request
// fails when it cannot connect within `connect`, when no byte has moved for `stall`, or when it
// has not ended by its own deadline.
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
  // Aborts the requests still running, within about a second, and waits for them; their results,
  // and those of requests not started, are dropped.
  ~CurlHttpClient() override;

  void send(HttpRequest request, std::function<void(HttpResult)> done) override;

  // One operation's request and a model list at once; more wait their turn.
  static constexpr int kRequestThreads = 2;

 private:
  struct Exchange;
  static void runExchange(gpointer exchange, gpointer client) noexcept;

  Scheduler& scheduler_;
  Limits limits_;
  std::atomic<bool> gone_{false};
  Lifetime lifetime_;
  GThreadPoolOwner pool_;  // last: its end waits for the requests, which read the members above
};

}  // namespace tessellon

#pragma once

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <thread>

#include "platform/http_client.hpp"
#include "platform/scheduler.hpp"

namespace tessellon {

// libcurl, one worker thread per request. TLS is verified and proxies come from the usual
// environment variables. A request fails when it cannot connect within `connect`, when no byte
// has moved for `stall`, or when it has not ended by its own deadline.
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
  // Aborts the requests still running and waits for their threads; their results are dropped.
  ~CurlHttpClient() override;

  void send(HttpRequest request, std::function<void(HttpResult)> done) override;

 private:
  struct Worker {
    std::thread thread;
    std::atomic<bool> finished{false};
  };
  void joinFinishedWorkers();

  Scheduler& scheduler_;
  Limits limits_;
  std::atomic<bool> closing_{false};
  std::mutex mutex_;
  std::list<Worker> workers_;
};

}  // namespace tessellon

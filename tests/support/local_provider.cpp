#include "support/local_provider.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <nlohmann/json.hpp>

namespace tessellon::testing {

LocalProvider::LocalProvider() {
  const auto answer = [this](const httplib::Request& request, httplib::Response& response) {
    std::unique_lock lock(mutex_);
    received_.push_back({request.path, request.body, request.get_header_value("Content-Type"),
                         request.get_header_value("Authorization"), request.method,
                         request.has_header("Authorization")});
    const auto scripted = replies_.find(request.path);
    const Reply reply = scripted != replies_.end() ? scripted->second : Reply{.status = 418};
    if (reply.stall) released_.wait(lock, [this] { return closing_; });
    response.status = reply.status;
    if (reply.trickle) {
      // Runs after this handler, with the lock released. Of a type the server does not compress,
      // which would hold the spaces back.
      response.set_chunked_content_provider(
          "application/octet-stream", [this](std::size_t, httplib::DataSink& sink) {
            std::unique_lock wait(mutex_);
            if (released_.wait_for(wait, std::chrono::milliseconds(100),
                                   [this] { return closing_; }))
              return false;
            wait.unlock();
            if (sink.write(" ", 1)) return true;
            const std::lock_guard gone(mutex_);
            ++clientsGone_;
            return false;
          });
      return;
    }
    response.set_content(reply.body, "application/json");
  };
  server_.Post(".*", answer);
  server_.Get(".*", answer);
  port_ = server_.bind_to_any_port("127.0.0.1");
  // The socket already listens, so requests made before the thread runs wait in its backlog.
  thread_ = std::thread([this] { server_.listen_after_bind(); });
}

LocalProvider::~LocalProvider() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  released_.notify_all();
  // The server ignores a stop that comes before its thread has begun to listen, and would then
  // wait in accept for good: on a busy machine the thread may not have begun yet.
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  server_.stop();
  thread_.join();
}

std::string LocalProvider::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LocalProvider::on(const std::string& path, Reply reply) {
  const std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

std::size_t LocalProvider::clientsGone() const {
  const std::lock_guard lock(mutex_);
  return clientsGone_;
}

std::vector<LocalProvider::Received> LocalProvider::received() const {
  const std::lock_guard lock(mutex_);
  return received_;
}

// The port stays bound, never listening, for the life of the tests: a connection to it is refused
// at once, and no other socket can take it meanwhile, not even the client's own one, which on
// loopback may otherwise connect to itself and wait for an answer for good.
std::string LocalProvider::unusedBaseUrl() {
  static const std::string url = [] {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  }();
  return url;
}

std::string chatReply(const std::string& content) {
  return nlohmann::json{{"choices", {{{"message", {{"role", "assistant"}, {"content", content}}}}}}}
      .dump();
}

}  // namespace tessellon::testing

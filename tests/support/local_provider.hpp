#pragma once

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tessellon::testing {

// A chat-completion service on 127.0.0.1 that answers each path as scripted and records what it
// received.
class LocalProvider {
 public:
  struct Reply {
    int status = 200;
    std::string body{};
    bool stall = false;    // send nothing until the provider is destroyed
    bool trickle = false;  // instead of the body, a space every 100 ms, never ending
  };
  struct Received {
    std::string path;
    std::string body{};
    std::string contentType;
    std::string authorization;
    std::string method = "POST";
    bool hasAuthorization = false;
  };

  LocalProvider();
  ~LocalProvider();
  LocalProvider(const LocalProvider&) = delete;
  LocalProvider& operator=(const LocalProvider&) = delete;

  // "http://127.0.0.1:<port>"
  std::string baseUrl() const;
  // Unscripted paths answer 418.
  void on(const std::string& path, Reply reply);
  std::vector<Received> received() const;
  // How many clients went away while a reply trickled to them.
  std::size_t clientsGone() const;

  // An address where nothing listens.
  static std::string unusedBaseUrl();

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool closing_ = false;
  std::map<std::string, Reply> replies_;
  std::vector<Received> received_;
  std::size_t clientsGone_ = 0;
};

// A chat-completion response body whose first choice says `content`.
std::string chatReply(const std::string& content);

}  // namespace tessellon::testing

#pragma once

#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/credential_store.hpp"
#include "platform/scheduler.hpp"

namespace tessellon {

// Asks `store` for the named secrets in the background from the moment it is made, so a slow
// keyring answers while the window and its web process start instead of holding up the interface
// thread. The first read of each named secret waits for that answer and takes it; every later
// call goes to `store` itself.
class ReadAheadCredentialStore final : public CredentialStore {
 public:
  ReadAheadCredentialStore(CredentialStore& store, Scheduler& scheduler,
                           std::vector<std::string> providers);
  ~ReadAheadCredentialStore() override;
  ReadAheadCredentialStore(const ReadAheadCredentialStore&) = delete;
  ReadAheadCredentialStore& operator=(const ReadAheadCredentialStore&) = delete;

  Result<std::optional<std::string>> read(std::string_view provider) override;
  Result<void> write(std::string_view provider, std::string_view secret) override;
  Result<void> remove(std::string_view provider) override;
  void whenReachable(std::function<void()> reachable) override;

 private:
  using Answers = std::map<std::string, Result<std::optional<std::string>>, std::less<>>;
  // Once the background read has answered, `readAhead_` belongs to the calling thread alone.
  void awaitReadAhead();
  // A write or removal makes the answer read ahead stale.
  void forgetReadAhead(std::string_view provider);

  CredentialStore& store_;
  Answers readAhead_;
  std::future<Answers> answers_;  // valid until taken
};

}  // namespace tessellon

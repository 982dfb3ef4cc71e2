#pragma once

#include <chrono>

#include "platform/credential_store.hpp"

namespace tessellon {

// One Secret Service item per provider, under a schema named by the application identifier with
// the attribute "provider". Every call gives up after `timeout`; without a reachable service,
// every call fails at once. The service counts as reachable again when its name appears on the
// session bus.
class SecretServiceCredentialStore final : public CredentialStore {
 public:
  // Long enough to answer an unlock prompt, short enough that a hung service cannot freeze the
  // program.
  static constexpr std::chrono::milliseconds kDefaultTimeout{30000};

  explicit SecretServiceCredentialStore(std::chrono::milliseconds timeout = kDefaultTimeout)
      : timeout_(timeout) {}
  ~SecretServiceCredentialStore() override;
  SecretServiceCredentialStore(const SecretServiceCredentialStore&) = delete;
  SecretServiceCredentialStore& operator=(const SecretServiceCredentialStore&) = delete;

  Result<std::optional<std::string>> read(std::string_view provider) override;
  Result<void> write(std::string_view provider, std::string_view secret) override;
  Result<void> remove(std::string_view provider) override;
  void whenReachable(std::function<void()> reachable) override;

 private:
  void stopWatching();

  std::chrono::milliseconds timeout_;
  unsigned watch_ = 0;  // GDBus's name watch, 0 when none
};

}  // namespace tessellon

#pragma once

#include <chrono>

#include "platform/credential_store.hpp"

namespace tessellon {

// One Secret Service item per provider, under a schema named by the application identifier with
// the attribute "provider". Every call gives up after `timeout`; without a reachable service,
// every call fails at once.
class SecretServiceCredentialStore final : public CredentialStore {
 public:
  // Long enough to answer an unlock prompt, short enough that a hung service cannot freeze the
  // program.
  static constexpr std::chrono::milliseconds kDefaultTimeout{30000};

  explicit SecretServiceCredentialStore(std::chrono::milliseconds timeout = kDefaultTimeout)
      : timeout_(timeout) {}

  Result<std::optional<std::string>> read(std::string_view provider) override;
  Result<void> write(std::string_view provider, std::string_view secret) override;
  Result<void> remove(std::string_view provider) override;

 private:
  std::chrono::milliseconds timeout_;
};

}  // namespace tessellon

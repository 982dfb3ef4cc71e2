#pragma once

#include <map>

#include "platform/credential_store.hpp"

namespace tessellon {

// Secrets kept for the life of the process only: tessellon-web's default, so that tests and
// demos never touch the user's keyring.
class MemoryCredentialStore final : public CredentialStore {
 public:
  Result<std::optional<std::string>> read(std::string_view provider) override {
    auto found = secrets_.find(provider);
    if (found == secrets_.end()) return std::nullopt;
    return found->second;
  }
  Result<void> write(std::string_view provider, std::string_view secret) override {
    secrets_.insert_or_assign(std::string(provider), std::string(secret));
    return {};
  }
  Result<void> remove(std::string_view provider) override {
    auto found = secrets_.find(provider);
    if (found != secrets_.end()) secrets_.erase(found);
    return {};
  }

 private:
  std::map<std::string, std::string, std::less<>> secrets_;
};

}  // namespace tessellon

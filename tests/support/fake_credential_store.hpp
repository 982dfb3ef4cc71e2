#pragma once

#include <map>
#include <string>

#include "platform/credential_store.hpp"

namespace tessellon::testing {

// Secrets in memory; `failWrites` makes writes and removals fail, `unreachable` also hides
// every secret.
class FakeCredentialStore final : public CredentialStore {
 public:
  std::optional<std::string> read(std::string_view provider) override {
    if (unreachable) return std::nullopt;
    const auto found = secrets.find(provider);
    if (found == secrets.end()) return std::nullopt;
    return found->second;
  }
  bool write(std::string_view provider, std::string_view secret) override {
    if (failWrites || unreachable) return false;
    secrets.insert_or_assign(std::string(provider), std::string(secret));
    ++writes;
    return true;
  }
  bool remove(std::string_view provider) override {
    if (failWrites || unreachable) return false;
    const auto found = secrets.find(provider);
    if (found != secrets.end()) secrets.erase(found);
    ++removals;
    return true;
  }

  std::map<std::string, std::string, std::less<>> secrets;
  int writes = 0;
  int removals = 0;
  bool failWrites = false;
  bool unreachable = false;
};

}  // namespace tessellon::testing

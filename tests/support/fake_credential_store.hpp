/*
 * Stands in for the system's credential service with a map that tests can read and change
 * directly. The public flags decide how calls end, and the counters tell a test how many writes
 * and removals got through. One callback is held for the moment the service comes back.
 */
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/credential_store.hpp"

namespace tessellon::testing {

// Secrets in memory; `failWrites` makes writes and removals fail, `unreachable` also hides
// every secret. `becomeReachable` clears both and tells the watcher, as a starting service would.
class FakeCredentialStore final : public CredentialStore {
 public:
  Result<std::optional<std::string>> read(std::string_view provider) override {
    // Tested before failWrites in writes and removals, so kUnreachable wins when both flags are
    // set.
    if (unreachable) return kUnreachable;
    const auto found = secrets.find(provider);
    // An unknown provider is a success without a value, not an error.
    if (found == secrets.end()) return std::nullopt;
    return found->second;
  }
  Result<void> write(std::string_view provider, std::string_view secret) override {
    if (unreachable) return kUnreachable;
    if (failWrites) return kWriteFailed;
    secrets.insert_or_assign(std::string(provider), std::string(secret));
    ++writes;
    return {};
  }
  Result<void> remove(std::string_view provider) override {
    if (unreachable) return kUnreachable;
    if (failWrites) return kWriteFailed;
    const auto found = secrets.find(provider);
    if (found != secrets.end()) secrets.erase(found);
    // Counts successful calls, even when there was no secret to erase.
    ++removals;
    return {};
  }

  void whenReachable(std::function<void()> reachable) override { watcher = std::move(reachable); }

  void becomeReachable() {
    // The flags are cleared first so that the watcher can already read and write.
    unreachable = false;
    failWrites = false;
    if (watcher) watcher();
  }

  inline static const Error kUnreachable{ErrorOrigin::keyring, "unreachable"};
  inline static const Error kWriteFailed{ErrorOrigin::keyring, "write failed"};

  std::map<std::string, std::string, std::less<>> secrets;
  int writes = 0;
  int removals = 0;
  bool failWrites = false;
  bool unreachable = false;
  std::function<void()> watcher;
};

}  // namespace tessellon::testing

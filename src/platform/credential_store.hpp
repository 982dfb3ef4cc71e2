#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace tessellon {

// One secret per provider, named by its id. An unreachable store fails every call with an
// error of origin `keyring`.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // Nothing when no secret is kept for the provider.
  virtual Result<std::optional<std::string>> read(std::string_view provider) = 0;
  virtual Result<void> write(std::string_view provider, std::string_view secret) = 0;
  // Removing an absent entry succeeds.
  virtual Result<void> remove(std::string_view provider) = 0;
  // `reachable` runs on the calling thread's main context each time the store may have become
  // reachable, for instance because its service started, also at once when it already is. A store
  // that is always reachable never calls it. A later call replaces the earlier watcher.
  virtual void whenReachable(std::function<void()> reachable) { static_cast<void>(reachable); }
};

}  // namespace tessellon

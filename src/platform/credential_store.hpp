#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessellon {

// One secret per provider ("openai", "deepseek"). An unreachable store reads as holding nothing
// and fails its writes.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  virtual std::optional<std::string> read(std::string_view provider) = 0;
  virtual bool write(std::string_view provider, std::string_view secret) = 0;
  // Removing an absent entry succeeds.
  virtual bool remove(std::string_view provider) = 0;
};

}  // namespace tessellon

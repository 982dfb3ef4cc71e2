#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace tessellon {

// The AI providers' ids, handed down from the provider table (assistant/providers), in its order:
// the names of their keys in the settings entry, in backups and in the credential store. The first
// is the provider of new settings, and the one whose key earlier versions kept in an entry of its
// own.
using ProviderIds = std::span<const std::string_view>;

// The API keys by provider id. An empty key is no key, so equal keys compare equal however they
// were set.
class ApiKeys {
 public:
  ApiKeys() = default;
  ApiKeys(std::initializer_list<std::pair<std::string_view, std::string>> keys) {
    for (auto [provider, key] : keys) set(provider, std::move(key));
  }

  const std::string& of(std::string_view provider) const {
    static const std::string kNone;
    const auto found = keys_.find(provider);
    return found == keys_.end() ? kNone : found->second;
  }

  void set(std::string_view provider, std::string key) {
    if (key.empty()) {
      if (const auto found = keys_.find(provider); found != keys_.end()) keys_.erase(found);
      return;
    }
    keys_.insert_or_assign(std::string(provider), std::move(key));
  }

  bool empty() const { return keys_.empty(); }

  template <typename Visit>
  void forEach(Visit visit) const {
    for (const auto& [provider, key] : keys_) visit(provider, key);
  }

  bool operator==(const ApiKeys&) const = default;

 private:
  std::map<std::string, std::string, std::less<>> keys_;
};

}  // namespace tessellon

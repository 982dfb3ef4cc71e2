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

// A text for each provider that has one, by provider id: its API key, its chosen model, its base
// URL. An empty text is none, so equal texts compare equal however they were set.
class ProviderTexts {
 public:
  ProviderTexts() = default;
  ProviderTexts(std::initializer_list<std::pair<std::string_view, std::string>> texts) {
    for (auto [provider, text] : texts) set(provider, std::move(text));
  }

  const std::string& of(std::string_view provider) const {
    static const std::string kNone;
    const auto found = texts_.find(provider);
    return found == texts_.end() ? kNone : found->second;
  }

  void set(std::string_view provider, std::string text) {
    if (text.empty()) {
      if (const auto found = texts_.find(provider); found != texts_.end()) texts_.erase(found);
      return;
    }
    texts_.insert_or_assign(std::string(provider), std::move(text));
  }

  bool empty() const { return texts_.empty(); }

  template <typename Visit>
  void forEach(Visit visit) const {
    for (const auto& [provider, text] : texts_) visit(provider, text);
  }

  bool operator==(const ProviderTexts&) const = default;

 private:
  std::map<std::string, std::string, std::less<>> texts_;
};

using ApiKeys = ProviderTexts;

}  // namespace tessellon

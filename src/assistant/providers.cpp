#include "assistant/providers.hpp"

#include <algorithm>
#include <array>

#include "localisation/message_catalogue.hpp"

namespace tessellon {
namespace {

constexpr std::array<std::string_view, 1> kOpenAiPaths{"/v1/chat/completions"};
constexpr std::array<std::string_view, 2> kDeepSeekPaths{"/chat/completions",
                                                         "/v1/chat/completions"};

// A hosted service that has not finished a reply in this time is not going to.
constexpr std::chrono::seconds kHostedDeadline = std::chrono::minutes(2);

constexpr std::array kProviders{
    Provider{"openai", "providerOpenAI", "https://api.openai.com", "gpt-4o-mini", kOpenAiPaths,
             kHostedDeadline, true},
    Provider{"deepseek", "providerDeepSeek", "https://api.deepseek.com", "deepseek-chat",
             kDeepSeekPaths, kHostedDeadline, false},
};

constexpr auto kProviderIds = [] {
  std::array<std::string_view, kProviders.size()> ids{};
  std::ranges::transform(kProviders, ids.begin(), &Provider::id);
  return ids;
}();

}  // namespace

std::span<const Provider> providers() { return kProviders; }

ProviderIds providerIds() { return kProviderIds; }

const Provider* findProvider(std::string_view id) {
  const auto found = std::ranges::find(kProviders, id, &Provider::id);
  return found == kProviders.end() ? nullptr : &*found;
}

const Provider& providerById(std::string_view id) {
  const Provider* found = findProvider(id);
  return found != nullptr ? *found : kProviders.front();
}

std::string providerLabel(std::string_view language, std::string_view id) {
  const Provider* found = findProvider(id);
  return found != nullptr ? lookupMessage(language, found->labelKey) : std::string(id);
}

std::vector<std::string> endpointsOf(const Provider& provider, const ProviderEndpoints& endpoints) {
  const auto chosen = endpoints.baseUrls.find(provider.id);
  std::string_view base = chosen != endpoints.baseUrls.end() ? chosen->second : provider.host;
  while (base.ends_with('/')) base.remove_suffix(1);
  std::vector<std::string> addresses;
  for (std::string_view path : provider.paths)
    addresses.push_back(std::string(base) + std::string(path));
  return addresses;
}

std::chrono::seconds deadlineOf(const Provider& provider, const ProviderEndpoints& endpoints) {
  return endpoints.deadline.value_or(provider.deadline);
}

}  // namespace tessellon

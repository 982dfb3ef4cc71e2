#include "assistant/providers.hpp"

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
    Provider{"openai", "providerOpenAI", "gpt-4o-mini", kOpenAiPaths, kHostedDeadline},
    Provider{"deepseek", "providerDeepSeek", "deepseek-chat", kDeepSeekPaths, kHostedDeadline},
};

}  // namespace

std::span<const Provider> providers() { return kProviders; }

const Provider& providerById(std::string_view id) {
  return id == kProviders[0].id ? kProviders[0] : kProviders[1];
}

MessageKey providerLabelKey(std::string_view id) { return providerById(id).labelKey; }

std::string providerLabel(std::string_view language, std::string_view id) {
  for (const Provider& provider : kProviders) {
    if (provider.id == id) return lookupMessage(language, provider.labelKey);
  }
  return std::string(id);
}

std::vector<std::string> endpointsOf(const Provider& provider, const ProviderEndpoints& endpoints) {
  std::string_view base = provider.id == kProviders[0].id ? endpoints.openAi : endpoints.deepSeek;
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

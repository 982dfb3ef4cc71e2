#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/message_catalogue.hpp"

namespace tessellon {

// The chat-completion providers, in the order the provider selector lists them.
struct Provider {
  std::string_view id;        // the ProviderId: "openai", "deepseek"
  MessageKey labelKey;  // of its label
  std::string_view model;
  std::span<const std::string_view> paths;  // tried in this order, each after a 404 of the last
  std::chrono::seconds deadline;  // the longest one request may take, its whole reply included
};

// Where each provider's API lives. The real hosts unless the program's builder points a provider
// elsewhere (tessellon-web's options, tests).
struct ProviderEndpoints {
  std::string openAi = "https://api.openai.com";
  std::string deepSeek = "https://api.deepseek.com";
  // Replaces every provider's own deadline: tests shorten it.
  std::optional<std::chrono::seconds> deadline{};
};

std::span<const Provider> providers();

// The row of the provider; DeepSeek's for any id other than "openai".
const Provider& providerById(std::string_view id);

// The catalogue key of the provider's label: "providerOpenAI" for "openai", the DeepSeek label for
// any other id.
MessageKey providerLabelKey(std::string_view id);

// The label of the provider in the language, or the id itself when no provider has it.
std::string providerLabel(std::string_view language, std::string_view id);

// The provider's endpoint addresses in the order they are tried.
std::vector<std::string> endpointsOf(const Provider& provider, const ProviderEndpoints& endpoints);

// The deadline of each request to the provider.
std::chrono::seconds deadlineOf(const Provider& provider, const ProviderEndpoints& endpoints);

}  // namespace tessellon

#pragma once

#include <span>
#include <string_view>

namespace tessellon {

// The chat-completion providers, in the order the provider selector lists them.
struct Provider {
  std::string_view id;        // the ProviderId: "openai", "deepseek"
  std::string_view labelKey;  // catalogue key of its label
};

std::span<const Provider> providers();

// The catalogue key of the provider's label: "providerOpenAI" for "openai", the DeepSeek label for
// any other id.
std::string_view providerLabelKey(std::string_view id);

}  // namespace tessellon

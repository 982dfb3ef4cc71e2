#include "assistant/providers.hpp"

#include <array>

namespace tessellon {
namespace {

constexpr std::array kProviders{
    Provider{"openai", "providerOpenAI"},
    Provider{"deepseek", "providerDeepSeek"},
};

}  // namespace

std::span<const Provider> providers() { return kProviders; }

std::string_view providerLabelKey(std::string_view id) {
  return id == kProviders[0].id ? kProviders[0].labelKey : kProviders[1].labelKey;
}

}  // namespace tessellon

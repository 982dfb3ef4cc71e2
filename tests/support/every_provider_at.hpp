#pragma once

#include <string>

#include "assistant/providers.hpp"

namespace tessellon::testing {

// Every provider of the table pointed at one base address.
inline ProviderEndpoints everyProviderAt(const std::string& baseUrl) {
  ProviderEndpoints endpoints;
  for (const Provider& provider : providers()) endpoints.baseUrls.emplace(provider.id, baseUrl);
  return endpoints;
}

}  // namespace tessellon::testing

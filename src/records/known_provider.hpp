#pragma once

#include <string_view>

#include "records/provider_texts.hpp"

namespace tessellon {

// The id if one of the providers has it, else the first provider's: what the settings and
// backups store as the chosen provider.
inline std::string_view knownProvider(std::string_view id, ProviderIds providers) {
  for (std::string_view provider : providers) {
    if (provider == id) return provider;
  }
  return providers.front();
}

}  // namespace tessellon

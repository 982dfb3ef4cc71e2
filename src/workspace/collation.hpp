#pragma once

#include <string_view>

#include "platform/locale_services.hpp"

namespace tessellon {

// Text order under the collation of one UI locale.
struct Collation {
  const LocaleServices& services;
  std::string_view locale;

  int compare(std::string_view a, std::string_view b) const {
    return services.compare(locale, a, b);
  }
  bool less(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }
};

}  // namespace tessellon

#pragma once

#include <string_view>

namespace tessellon {

// Values that follow from the language code: "en" is English, any other code Simplified Chinese.

// Locale tag for collation and date and time formatting.
std::string_view uiLocale(std::string_view language);
// Language tag of the interface document.
std::string_view documentLanguage(std::string_view language);
// Name of the language that AI replies should be written in.
std::string_view aiLanguageName(std::string_view language);

}  // namespace tessellon

/*
 * Maps a language code to the tags and names used elsewhere; only an exact "en" counts as English,
 * so "en-US" gives the Chinese value.
 */
#include "localisation/language_values.hpp"

namespace tessellon {

std::string_view uiLocale(std::string_view language) {
  return language == "en" ? "en-US" : "zh-CN";
}

std::string_view documentLanguage(std::string_view language) {
  return language == "en" ? "en" : "zh-CN";
}

std::string_view aiLanguageName(std::string_view language) {
  return language == "en" ? "English" : "Simplified Chinese";
}

}  // namespace tessellon

/*
 * Gives catalogue texts in the chosen language with their placeholders filled. A key already holds
 * its entry's position, so finding a text at run time is an index and not a search. Filling is a
 * single pass from left to right over the text, so a value that itself contains "{name}" goes in
 * as it stands.
 */
#include "localisation/message_catalogue.hpp"

#include <algorithm>

namespace tessellon {
namespace {

bool isEnglish(std::string_view language) { return language == "en"; }

std::string_view rawText(std::string_view language, MessageKey key) {
  return isEnglish(language) ? key.entry().english : key.entry().chinese;
}

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Length of the placeholder "{name}" starting at text[0], or 0 when text does not start with one.
std::size_t placeholderLength(std::string_view text) {
  // Position 0 is taken to be the brace the caller found. "{size} MB" stops at i = 5 and gives 6;
  // "{}" stops at i = 1 and gives 0, as an unclosed "{size" does.
  std::size_t i = 1;
  while (i < text.size() && isNameChar(text[i])) ++i;
  return i > 1 && i < text.size() && text[i] == '}' ? i + 1 : 0;
}

// The first entry wins when a name occurs twice. The pointer leads into params and is valid only
// while they are unchanged.
const std::string* findParam(const MessageParams& params, std::string_view name) {
  const auto it =
      std::ranges::find_if(params, [name](const auto& param) { return param.first == name; });
  return it != params.end() ? &it->second : nullptr;
}

}  // namespace

std::string fillPlaceholders(std::string_view text, const MessageParams& params) {
  std::string result;
  result.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t brace = text.find('{', pos);
    if (brace == std::string_view::npos) break;
    result.append(text.substr(pos, brace - pos));
    const std::size_t length = placeholderLength(text.substr(brace));
    if (length == 0) {
      // Steps over this one brace only, so a placeholder right behind it is still found: "{{name}"
      // keeps the first brace and has the rest filled.
      result.push_back('{');
      pos = brace + 1;
      continue;
    }
    const std::string* value = findParam(params, text.substr(brace + 1, length - 2));
    // A name without a value leaves the whole placeholder, braces included, in the text.
    result.append(value != nullptr ? std::string_view(*value) : text.substr(brace, length));
    pos = brace + length;
  }
  result.append(text.substr(pos));
  return result;
}

std::string lookupMessage(std::string_view language, MessageKey key,
                          const MessageParams& params) {
  const std::string_view text = rawText(language, key);
  return params.empty() ? std::string(text) : fillPlaceholders(text, params);
}

std::array<std::string, 7> weekdayNames(std::string_view language) {
  static constexpr std::array<MessageKey, 7> kKeys = {
      "weekday0", "weekday1", "weekday2", "weekday3", "weekday4", "weekday5", "weekday6"};
  std::array<std::string, 7> names;
  std::ranges::transform(kKeys, names.begin(),
                         [language](MessageKey key) { return lookupMessage(language, key); });
  return names;
}

}  // namespace tessellon

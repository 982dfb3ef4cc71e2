#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessellon {

// Placeholder name and the text that replaces it.
using MessageParams = std::vector<std::pair<std::string, std::string>>;

// The text under key in the language ("en" is English, any other code Simplified Chinese),
// falling back to English and then to the key itself, with its placeholders filled from params.
std::string lookupMessage(std::string_view language, std::string_view key,
                          const MessageParams& params = {});

// Short weekday names, Sunday first.
std::array<std::string, 7> weekdayNames(std::string_view language);

std::size_t catalogueSize(std::string_view language);
bool catalogueHasKey(std::string_view language, std::string_view key);

}  // namespace tessellon

#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "localisation/catalogue_entries.hpp"

namespace tessellon {

// A key of the message catalogue. Made from a literal at compile time: a key the catalogue
// does not hold does not build.
class MessageKey {
 public:
  consteval MessageKey(const char* key) : index_(catalogueIndex(key)) {}  // NOLINT: implicit

  std::string_view text() const { return kCatalogue[index_].key; }
  const CatalogueEntry& entry() const { return kCatalogue[index_]; }

  bool operator==(const MessageKey&) const = default;

 private:
  static consteval std::size_t catalogueIndex(std::string_view key) {
    const auto found = std::ranges::lower_bound(kCatalogue, key, {}, &CatalogueEntry::key);
    if (found == kCatalogue.end() || found->key != key) {
      throw "not a key of the message catalogue";
    }
    return static_cast<std::size_t>(found - kCatalogue.begin());
  }

  std::size_t index_;
};

// Placeholder name and the text that replaces it.
using MessageParams = std::vector<std::pair<std::string, std::string>>;

// The text under key in the language ("en" is English, any other code Simplified Chinese), with
// its placeholders filled from params.
std::string lookupMessage(std::string_view language, MessageKey key,
                          const MessageParams& params = {});

// The text with each placeholder "{name}" whose name params hold replaced by its value; a name is
// letters, digits and underscores, and other braces stay as they are.
std::string fillPlaceholders(std::string_view text, const MessageParams& params);

// Short weekday names, Sunday first.
std::array<std::string, 7> weekdayNames(std::string_view language);

}  // namespace tessellon

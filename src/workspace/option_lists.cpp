/*
 * Builds the selectors' value and label pairs from constant tables, looking up each label in the
 * message catalogue for the language asked for. Sort choices come from a table here, priorities
 * and statuses from the shared word tables, through two helpers that differ in the entry type they
 * read. Each call returns a fresh vector in table order, so a change of language needs a new call.
 */
#include "workspace/option_lists.hpp"

#include <span>
#include <string>
#include <utility>

#include "localisation/message_catalogue.hpp"
#include "records/priority_status.hpp"

namespace tessellon {
namespace {

// Value and the catalogue key of its label.
struct OptionKeys {
  std::string_view value;
  MessageKey label;
};

constexpr OptionKeys kSortOptions[]{
    {"dueDateAsc", "sortDueAsc"},         {"dueDateDesc", "sortDueDesc"},
    {"priorityHigh", "sortPriorityHigh"}, {"priorityLow", "sortPriorityLow"},
    {"updatedDesc", "sortUpdated"},       {"titleAsc", "sortTitle"},
};
std::vector<SelectOption> labelled(std::span<const OptionKeys> keys, std::string_view language) {
  std::vector<SelectOption> options;
  options.reserve(keys.size());
  for (const auto& [value, labelKey] : keys) {
    options.push_back({std::string(value), lookupMessage(language, labelKey)});
  }
  return options;
}

// The enumerated words, each labelled by its catalogue key.
template <typename Entry, std::size_t count>
std::vector<SelectOption> wordOptions(const Entry (&words)[count], std::string_view language) {
  std::vector<SelectOption> options;
  // The array's bound gives `count`, so a table that gains a word needs no change here.
  options.reserve(count);
  for (const Entry& entry : words) {
    options.push_back({std::string(entry.word), lookupMessage(language, entry.label)});
  }
  return options;
}

}  // namespace

std::vector<SelectOption> sortOptions(std::string_view language) {
  return labelled(kSortOptions, language);
}

std::vector<SelectOption> priorityOptions(std::string_view language) {
  return wordOptions(kPriorityWords, language);
}

std::vector<SelectOption> statusOptions(std::string_view language) {
  return wordOptions(kStatusWords, language);
}

}  // namespace tessellon

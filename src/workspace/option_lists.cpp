#include "workspace/option_lists.hpp"

#include <span>
#include <string>
#include <utility>

#include "localisation/message_catalogue.hpp"

namespace tessellon {
namespace {

// Value and the catalogue key of its label.
using OptionKeys = std::pair<std::string_view, std::string_view>;

constexpr OptionKeys kSortOptions[]{
    {"dueDateAsc", "sortDueAsc"},         {"dueDateDesc", "sortDueDesc"},
    {"priorityHigh", "sortPriorityHigh"}, {"priorityLow", "sortPriorityLow"},
    {"updatedDesc", "sortUpdated"},       {"titleAsc", "sortTitle"},
};
constexpr OptionKeys kPriorityOptions[]{{"High", "high"}, {"Medium", "medium"}, {"Low", "low"}};
constexpr OptionKeys kStatusOptions[]{
    {"Open", "open"}, {"In Progress", "inProgress"}, {"Done", "done"}};

std::vector<SelectOption> labelled(std::span<const OptionKeys> keys, std::string_view language) {
  std::vector<SelectOption> options;
  options.reserve(keys.size());
  for (const auto& [value, labelKey] : keys) {
    options.push_back({std::string(value), lookupMessage(language, labelKey)});
  }
  return options;
}

}  // namespace

std::vector<SelectOption> sortOptions(std::string_view language) {
  return labelled(kSortOptions, language);
}

std::vector<SelectOption> priorityOptions(std::string_view language) {
  return labelled(kPriorityOptions, language);
}

std::vector<SelectOption> statusOptions(std::string_view language) {
  return labelled(kStatusOptions, language);
}

}  // namespace tessellon

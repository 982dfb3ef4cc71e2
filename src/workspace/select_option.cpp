/*
 * Finds a label by linear search; the view returned borrows from `options` or `value`.
 */
#include "workspace/select_option.hpp"

namespace tessellon {

std::string_view optionLabel(const std::vector<SelectOption>& options, std::string_view value) {
  for (const SelectOption& option : options) {
    if (option.value == value) return option.label;
  }
  return value;
}

}  // namespace tessellon

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessellon {

// One choice of a selector: the value it stands for and its label in the current language.
struct SelectOption {
  std::string value;
  std::string label;

  bool operator==(const SelectOption&) const = default;
};

// How a stored word is shown: the label of the option of that value, or the word itself when no
// option has it (an imported record may carry any word).
std::string_view optionLabel(const std::vector<SelectOption>& options, std::string_view value);

}  // namespace tessellon

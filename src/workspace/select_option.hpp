#pragma once

#include <string>

namespace tessellon {

// One choice of a selector: the value it stands for and its label in the current language.
struct SelectOption {
  std::string value;
  std::string label;

  bool operator==(const SelectOption&) const = default;
};

}  // namespace tessellon

#pragma once

#include <string_view>
#include <vector>

#include "workspace/select_option.hpp"

namespace tessellon {

// The selectors' choices in a fixed order, labelled in `language`.
std::vector<SelectOption> sortOptions(std::string_view language);
std::vector<SelectOption> priorityOptions(std::string_view language);
std::vector<SelectOption> statusOptions(std::string_view language);

}  // namespace tessellon

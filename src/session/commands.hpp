#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/result.hpp"

namespace tessellon {

class WorkspaceViewModel;
struct ShellState;

// Runs the page's command `name` with its arguments on the view-model. An error of origin
// `command` when the command is unknown or its arguments are not of its shape; then nothing was
// changed.
Result<void> runCommand(WorkspaceViewModel& vm, std::string_view name,
                        const nlohmann::ordered_json& args);

// The same, with the commands of the views' own state first: the filter dialog's working copy
// of the filters, edited field by field, applied, or reset together with the filters in force.
Result<void> runCommand(WorkspaceViewModel& vm, ShellState& shell, std::string_view name,
                        const nlohmann::ordered_json& args);

}  // namespace tessellon

#pragma once

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace tessellon {

class WorkspaceViewModel;
struct ShellState;

// Runs the page's command `name` with its arguments on the view-model, or on the views' own
// state (the filter dialog's working copy of the filters). An error of origin `command` when the
// command is unknown or its arguments are not of its shape; then nothing was changed.
Result<void> runCommand(WorkspaceViewModel& vm, ShellState& shell, std::string_view name,
                        const nlohmann::ordered_json& args);

// One {"name":…,"args":{…}} for each shape a command takes, each argument a value of its kind
// (an empty text, false, 1, or a record of empty texts) that the command need not accept.
std::vector<nlohmann::ordered_json> commandShapes();

}  // namespace tessellon

#include "session/commands.hpp"

#include <array>
#include <functional>

#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

using Json = nlohmann::ordered_json;
using Result = std::optional<std::string>;

Result shapeError(std::string_view name) {
  return "arguments do not fit command " + std::string(name);
}

// The members an argument object must hold, each a text; no others.
bool hasTextMembers(const Json& args, std::initializer_list<const char*> names) {
  if (!args.is_object() || args.size() != names.size()) return false;
  for (const char* name : names) {
    auto found = args.find(name);
    if (found == args.end() || !found->is_string()) return false;
  }
  return true;
}

struct Command {
  std::string_view name;
  Result (*run)(WorkspaceViewModel& vm, std::string_view name, const Json& args);
};

constexpr std::array kCommands{
    Command{"toggleLanguage",
            [](WorkspaceViewModel& vm, std::string_view name, const Json& args) -> Result {
              if (!hasTextMembers(args, {})) return shapeError(name);
              vm.toggleLanguage();
              return std::nullopt;
            }},
    Command{"setView",
            [](WorkspaceViewModel& vm, std::string_view name, const Json& args) -> Result {
              if (!hasTextMembers(args, {"view"})) return shapeError(name);
              const auto view = parseViewId(args["view"].get_ref<const std::string&>());
              if (!view) return shapeError(name);
              vm.setView(*view);
              return std::nullopt;
            }},
};

}  // namespace

Result runCommand(WorkspaceViewModel& vm, std::string_view name, const Json& args) {
  for (const Command& command : kCommands) {
    if (command.name == name) return command.run(vm, name, args);
  }
  return "unknown command " + std::string(name);
}

}  // namespace tessellon

#include "session/commands.hpp"

#include <array>
#include <initializer_list>

#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

using Json = nlohmann::ordered_json;

const std::string& text(const Json& args, const char* name) {
  return args[name].get_ref<const std::string&>();
}

bool isProviderId(std::string_view text) { return text == "openai" || text == "deepseek"; }

struct Command {
  std::string_view name;
  std::initializer_list<const char*> textArgs;  // exactly these members, each a text
  bool refusedWhileAiBusy;                      // its controls are disabled then
  // False when an argument's value is not one the command takes.
  bool (*run)(WorkspaceViewModel& vm, const Json& args);
};

const std::array kCommands{
    Command{"toggleLanguage", {}, false,
            [](WorkspaceViewModel& vm, const Json&) {
              vm.toggleLanguage();
              return true;
            }},
    Command{"setView", {"view"}, false,
            [](WorkspaceViewModel& vm, const Json& args) {
              const auto view = parseViewId(text(args, "view"));
              if (view) vm.setView(*view);
              return view.has_value();
            }},
    Command{"setCurrentProvider", {"value"}, true,
            [](WorkspaceViewModel& vm, const Json& args) {
              if (!isProviderId(text(args, "value"))) return false;
              vm.setCurrentProvider(text(args, "value"));
              return true;
            }},
    Command{"setApiKeyInput", {"value"}, true,
            [](WorkspaceViewModel& vm, const Json& args) {
              vm.setApiKeyInput(text(args, "value"));
              return true;
            }},
    Command{"saveCurrentApiKey", {}, true,
            [](WorkspaceViewModel& vm, const Json&) {
              vm.saveCurrentApiKey();
              return true;
            }},
    Command{"setAiPrompt", {"value"}, true,
            [](WorkspaceViewModel& vm, const Json& args) {
              vm.setAiPrompt(text(args, "value"));
              return true;
            }},
};

bool hasTextMembers(const Json& args, std::initializer_list<const char*> names) {
  if (!args.is_object() || args.size() != names.size()) return false;
  for (const char* name : names) {
    auto found = args.find(name);
    if (found == args.end() || !found->is_string()) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> runCommand(WorkspaceViewModel& vm, std::string_view name,
                                      const Json& args) {
  for (const Command& command : kCommands) {
    if (command.name != name) continue;
    if (command.refusedWhileAiBusy && vm.aiBusy()) {
      return "command " + std::string(name) + " waits for the assistant";
    }
    if (!hasTextMembers(args, command.textArgs) || !command.run(vm, args)) {
      return "arguments do not fit command " + std::string(name);
    }
    return std::nullopt;
  }
  return "unknown command " + std::string(name);
}

}  // namespace tessellon

// Writes the session target's libFuzzer dictionary: the fixed words of a file, then, from the
// command table itself, every command's name and argument member name as a JSON text and one
// whole command message of each shape on a line of its own. A command is reached only when its
// name and the shape of its arguments agree, which mutating one word at a time seldom achieves.
//
//   command_dictionary FIXED_WORDS OUTPUT
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "session/commands.hpp"

namespace {

using Json = nlohmann::ordered_json;

// The bytes as one dictionary entry.
std::string entry(const std::string& bytes) {
  std::string line = "\"";
  for (const char c : bytes) {
    if (c == '\n') {
      line += "\\x0A";
      continue;
    }
    if (c == '"' || c == '\\') line += '\\';
    line += c;
  }
  return line + "\"\n";
}

void collectMemberNames(const Json& value, std::set<std::string>& words) {
  if (!value.is_object()) return;
  for (const auto& [name, member] : value.items()) {
    words.insert(name);
    collectMemberNames(member, words);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: command_dictionary FIXED_WORDS OUTPUT\n";
    return 2;
  }
  std::ifstream fixed(argv[1]);
  std::ofstream out(argv[2]);
  if (!fixed || !out) {
    std::cerr << "command_dictionary: cannot read " << argv[1] << " or write " << argv[2] << '\n';
    return 1;
  }
  out << fixed.rdbuf();
  std::set<std::string> words;
  for (const Json& shape : tessellon::commandShapes()) {
    words.insert(shape["name"].get<std::string>());
    collectMemberNames(shape["args"], words);
    Json message = {{"type", "command"}, {"name", shape["name"]}, {"args", shape["args"]}};
    out << entry('\n' + message.dump() + '\n');
  }
  for (const std::string& word : words) out << entry(Json(word).dump());
  return out.flush() ? 0 : 1;
}

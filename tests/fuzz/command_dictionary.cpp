// Writes the session target's libFuzzer dictionary: the fixed words of a file, then every page
// command's name and argument member name as a JSON text, taken from the command table itself so
// that the dictionary follows it.
//
//   command_dictionary FIXED_WORDS OUTPUT
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "session/commands.hpp"

namespace {

// The word in quotes as JSON writes it, as one dictionary entry.
std::string entry(std::string_view word) {
  std::string json = nlohmann::ordered_json(word).dump();
  std::string line = "\"";
  for (const char c : json) {
    if (c == '"' || c == '\\') line += '\\';
    line += c;
  }
  return line + "\"\n";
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
  for (const std::string_view word : tessellon::commandVocabulary()) out << entry(word);
  return out.flush() ? 0 : 1;
}

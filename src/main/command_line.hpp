#pragma once

#include <string>

namespace tessellon {

struct DesktopCommandLine {
  enum class Outcome { run, help, version, invalid };
  Outcome outcome = Outcome::run;
  // What to print: the usage for help, the version line, or the error followed by the usage.
  std::string text;
};

// The desktop program's options: --help and --version; it takes no arguments.
DesktopCommandLine parseDesktopCommandLine(int argc, char** argv);

}  // namespace tessellon

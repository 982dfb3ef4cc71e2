/*
 * Turns the command line into an outcome: help and version text goes to stdout with exit code 0, a
 * refused line's text to stderr with 2, and a run hands over to the desktop host.
 */
#include <cstdio>

#include "main/command_line.hpp"
#include "main/desktop_host.hpp"

int main(int argc, char** argv) {
  using tessellon::DesktopCommandLine;
  const DesktopCommandLine command = tessellon::parseDesktopCommandLine(argc, argv);
  switch (command.outcome) {
    case DesktopCommandLine::Outcome::help:
    case DesktopCommandLine::Outcome::version:
      std::fputs(command.text.c_str(), stdout);
      return 0;
    case DesktopCommandLine::Outcome::invalid:
      std::fputs(command.text.c_str(), stderr);
      return 2;
    case DesktopCommandLine::Outcome::run:
      break;
  }
  return tessellon::runDesktopHost(argc > 0 ? argv[0] : "tessellon");
}

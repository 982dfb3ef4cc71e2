/*
 * Feeds word lists to the desktop program's command line parser and checks the outcome chosen and
 * the text to print. Parsing yields a value and does not exit or print, which lets one process try
 * many command lines in a row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/command_line.hpp"
#include "platform/app_identity.hpp"

namespace tessellon {
namespace {

DesktopCommandLine parse(std::vector<std::string> words) {
  // The program name goes in before any pointer is taken, since inserting into the vector may move
  // the strings. The closing null follows the argv convention and is not counted in argc.
  words.insert(words.begin(), "tessellon");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return parseDesktopCommandLine(static_cast<int>(words.size()), argv.data());
}

TEST(DesktopCommandLine, OutcomeOfEachCommandLine) {
  using Outcome = DesktopCommandLine::Outcome;
  // No words at all means run. A valid option followed by a stray word is invalid as a whole, so
  // "--version extra" does not print the version.
  const struct {
    std::vector<std::string> words;
    Outcome outcome;
  } cases[] = {
      {{}, Outcome::run},
      {{"--help"}, Outcome::help},
      {{"-h"}, Outcome::help},
      {{"--version"}, Outcome::version},
      {{"--bogus"}, Outcome::invalid},
      {{"notes.json"}, Outcome::invalid},
      {{"--version", "extra"}, Outcome::invalid},
      // GTK's own options are not the program's.
      {{"--display=:9"}, Outcome::invalid},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& word : c.words) shown += word + " ";
    EXPECT_EQ(parse(c.words).outcome, c.outcome) << shown;
  }
}

TEST(DesktopCommandLine, TextsNameTheVersionTheOptionsAndTheFault) {
  EXPECT_EQ(parse({"--version"}).text, std::string("Tessellon ") + kVersion + "\n");

  const std::string help = parse({"--help"}).text;
  EXPECT_NE(help.find("--version"), std::string::npos) << help;
  EXPECT_NE(help.find("--help"), std::string::npos) << help;

  const std::string invalid = parse({"--bogus"}).text;
  EXPECT_NE(invalid.find("--bogus"), std::string::npos) << invalid;
  // The fault comes first, then the usage.
  EXPECT_LT(invalid.find("--bogus"), invalid.find("--version")) << invalid;
  // A normal start has nothing to print.
  EXPECT_TRUE(parse({}).text.empty());
}

}  // namespace
}  // namespace tessellon

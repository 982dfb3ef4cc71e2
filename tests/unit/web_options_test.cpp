/*
 * Checks how command-line arguments become the web program's options. Parsing ends in one of three
 * outcomes: run with options, show help, or refuse with an error text. The tests cover the
 * defaults, both ways of writing a value, repeated options, and a long table of arguments that
 * must be refused.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "web/options.hpp"

namespace tessellon {
namespace {

// Lets a test write the arguments as a braced list; the views have to outlive the call, which
// string literals do.
ParsedWebOptions parse(std::vector<std::string_view> arguments) {
  return parseWebOptions(arguments);
}

TEST(WebOptions, DefaultsWithoutArguments) {
  const ParsedWebOptions parsed = parse({});
  ASSERT_EQ(parsed.outcome, ParsedWebOptions::Outcome::run);
  // Port 0 stands for no port given, and the unset optionals let the caller tell a missing option
  // from a given one.
  EXPECT_EQ(parsed.options.port, 0);
  EXPECT_FALSE(parsed.options.dataDir);
  EXPECT_FALSE(parsed.options.downloadsDir);
  EXPECT_EQ(parsed.options.credentials, CredentialStoreKind::memory);
  EXPECT_TRUE(parsed.options.providerBaseUrls.empty());
  EXPECT_FALSE(parsed.options.aiDeadline);
}

TEST(WebOptions, TakesEveryOptionInBothForms) {
  // The same options run once as two arguments ("--port", "8123") and once as one ("--port=8123"),
  // and both must give equal results.
  for (const bool joined : {false, true}) {
    std::vector<std::string> texts;
    const auto add = [&](std::string_view name, std::string_view value) {
      if (joined) {
        texts.push_back(std::string(name) + "=" + std::string(value));
      } else {
        texts.emplace_back(name);
        texts.emplace_back(value);
      }
    };
    add("--port", "8123");
    add("--data-dir", "/tmp/data");
    add("--downloads-dir", "/tmp/down");
    add("--credentials", "secret-service");
    add("--ai-deadline", "5");
    add("--openai-base-url", "http://127.0.0.1:9000/v1");
    add("--deepseek-base-url", "https://localhost:9001");
    // The views are taken only after the last add: growing the vector moves its strings, which
    // would leave earlier views dangling.
    const std::vector<std::string_view> arguments(texts.begin(), texts.end());

    const ParsedWebOptions parsed = parse(arguments);
    ASSERT_EQ(parsed.outcome, ParsedWebOptions::Outcome::run) << parsed.error;
    EXPECT_EQ(parsed.options.port, 8123);
    EXPECT_EQ(parsed.options.dataDir, std::filesystem::path("/tmp/data"));
    EXPECT_EQ(parsed.options.downloadsDir, std::filesystem::path("/tmp/down"));
    EXPECT_EQ(parsed.options.credentials, CredentialStoreKind::secretService);
    EXPECT_EQ(parsed.options.aiDeadline, std::chrono::seconds(5));
    // The map is keyed by provider name and holds just the providers named on the command line,
    // with the URL kept as written, path included.
    EXPECT_EQ(parsed.options.providerBaseUrls,
              (std::map<std::string, std::string, std::less<>>{
                  {"openai", "http://127.0.0.1:9000/v1"}, {"deepseek", "https://localhost:9001"}}));
  }
}

TEST(WebOptions, LaterOccurrenceWins) {
  // The repeat uses the other form on purpose, so both forms must write to the same option. 65535
  // is also the highest port accepted.
  const ParsedWebOptions parsed = parse({"--port", "1", "--port=65535", "--credentials=memory"});
  ASSERT_EQ(parsed.outcome, ParsedWebOptions::Outcome::run);
  EXPECT_EQ(parsed.options.port, 65535);
  EXPECT_EQ(parsed.options.credentials, CredentialStoreKind::memory);
}

TEST(WebOptions, HelpStopsParsing) {
  EXPECT_EQ(parse({"--help"}).outcome, ParsedWebOptions::Outcome::help);
  // The unknown "--bogus" would be refused by itself; after "--help" it is not looked at.
  EXPECT_EQ(parse({"--port", "80", "--help", "--bogus"}).outcome, ParsedWebOptions::Outcome::help);
}

TEST(WebOptions, RefusesWrongOrMissingValues) {
  // Numbers must be plain digits in range, with no sign, space or unit, and 65536 is one too many.
  // Credential names are matched with their case. Base URLs need http or https and a host, and may
  // not carry a user, a query or a fragment.
  const std::vector<std::vector<std::string_view>> cases = {
      {"--port"},
      {"--port="},
      {"--port", "--data-dir", "/x"},
      {"--port", "65536"},
      {"--port", "-1"},
      {"--port", "+80"},
      {"--port", "80x"},
      {"--port", " 80"},
      {"--data-dir"},
      {"--data-dir="},
      {"--downloads-dir"},
      {"--credentials", "keyring"},
      {"--credentials", "Memory"},
      {"--openai-base-url", "ftp://example.com"},
      {"--openai-base-url", "api.openai.com"},
      {"--openai-base-url", "http://"},
      {"--deepseek-base-url", "https://user:pw@example.com"},
      {"--deepseek-base-url", "https://example.com/?q=1"},
      {"--deepseek-base-url", "https://example.com/#top"},
      {"--deepseek-base-url", "not a url"},
      {"--ai-deadline", "0"},
      {"--ai-deadline", "-3"},
      {"--ai-deadline", "2m"},
      // The custom provider's base URL is the user's setting, not the program's.
      {"--custom-base-url", "http://127.0.0.1:11434"},
      {"--help=yes"},
      {"--unknown", "1"},
      {"-p", "80"},
      {"stray"},
  };
  for (const auto& arguments : cases) {
    const ParsedWebOptions parsed = parse(arguments);
    EXPECT_EQ(parsed.outcome, ParsedWebOptions::Outcome::invalid) << arguments.front();
    // A refusal must always come with a message to show the user.
    EXPECT_FALSE(parsed.error.empty());
  }
}

TEST(WebOptions, UsageNamesEveryOption) {
  const std::string usage = webUsage();
  // The list is kept by hand, so a new option needs an entry here as well as in the usage text.
  for (const std::string_view option :
       {"--port", "--data-dir", "--downloads-dir", "--credentials", "--ai-deadline",
        "--openai-base-url", "--deepseek-base-url", "--help"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace tessellon

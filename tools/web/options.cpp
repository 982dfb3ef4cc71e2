/*
 * Turns the command line into WebOptions and writes the help text. parseWebOptions walks the
 * arguments once, looks each name up in a table of fixed options and among the providers, and lets
 * the matching check accept or refuse the value. The first unacceptable argument ends the walk
 * with an error message and default options. The help for the fixed options is written by hand, so
 * a new table row needs a line there too.
 */
#include "web/options.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "assistant/providers.hpp"
#include "platform/http_url.hpp"

namespace tessellon {
namespace {

// Each setter reports whether the value was acceptable.
struct OptionRule {
  std::string_view name;
  // Called with a non-empty value only; options stay unchanged when it returns false.
  bool (*set)(WebOptions& options, std::string_view value);
  std::string_view wanted;  // what a valid value is, for the error message
};

// Parses into a wider type, so 70000 is refused by the range check instead of wrapping to 4464.
// For "80x" the parse stops at the x, short of end, and the value is refused as well.
bool setPort(WebOptions& options, std::string_view value) {
  unsigned int port = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, port);
  if (error != std::errc() || stop != end || port > std::numeric_limits<std::uint16_t>::max()) {
    return false;
  }
  options.port = static_cast<std::uint16_t>(port);
  return true;
}

bool setAiDeadline(WebOptions& options, std::string_view value) {
  unsigned int seconds = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, seconds);
  // Refuses 0, trailing text such as the "s" in "30s", and numbers too large for unsigned int.
  if (error != std::errc() || stop != end || seconds == 0) return false;
  options.aiDeadline = std::chrono::seconds(seconds);
  return true;
}

bool setDataDir(WebOptions& options, std::string_view value) {
  options.dataDir = std::filesystem::path(value);
  return true;
}

bool setDownloadsDir(WebOptions& options, std::string_view value) {
  options.downloadsDir = std::filesystem::path(value);
  return true;
}

bool setCredentials(WebOptions& options, std::string_view value) {
  if (value == "memory") {
    options.credentials = CredentialStoreKind::memory;
  } else if (value == "secret-service") {
    options.credentials = CredentialStoreKind::secretService;
  } else {
    return false;
  }
  return true;
}

bool isHttpBaseUrl(std::string_view text) {
  return parseHttpUrl(text).problem == HttpUrlProblem::none;
}

constexpr std::string_view kBaseUrlSuffix = "-base-url";
constexpr std::string_view kBaseUrlWanted = "an http or https URL";

// --ID-base-url for each provider of the table with a host of its own: the others' base URL is
// the user's setting.
const Provider* providerOfBaseUrlOption(std::string_view name) {
  // For "ID-base-url" the suffix goes and ID is looked up. name is a copy, so the caller's view
  // keeps the suffix for its error messages.
  if (!name.ends_with(kBaseUrlSuffix)) return nullptr;
  name.remove_suffix(kBaseUrlSuffix.size());
  const Provider* provider = findProvider(name);
  // A provider without a host counts as no match, so its option is reported as unknown.
  return provider != nullptr && !provider->host.empty() ? provider : nullptr;
}

constexpr std::array kOptions = {
    OptionRule{"port", setPort, "a port number from 0 to 65535"},
    OptionRule{"data-dir", setDataDir, "a folder"},
    OptionRule{"downloads-dir", setDownloadsDir, "a folder"},
    OptionRule{"credentials", setCredentials, "memory or secret-service"},
    OptionRule{"ai-deadline", setAiDeadline, "a number of seconds above 0"},
};

const OptionRule* findOption(std::string_view name) {
  for (const OptionRule& rule : kOptions) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

ParsedWebOptions invalid(std::string error) {
  ParsedWebOptions parsed;
  parsed.outcome = ParsedWebOptions::Outcome::invalid;
  parsed.error = std::move(error);
  return parsed;
}

}  // namespace

ParsedWebOptions parseWebOptions(std::span<const std::string_view> arguments) {
  ParsedWebOptions parsed;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index];
    if (!argument.starts_with("--")) {
      return invalid("unexpected argument \"" + std::string(argument) + "\"");
    }
    const std::string_view body = argument.substr(2);
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    if (name == "help") {
      if (equals != std::string_view::npos) return invalid("--help takes no value");
      // Ends parsing at once: later arguments go unchecked, while a bad one before this has
      // already been reported.
      parsed.outcome = ParsedWebOptions::Outcome::help;
      return parsed;
    }
    const OptionRule* rule = findOption(name);
    const Provider* provider = providerOfBaseUrlOption(name);
    if (rule == nullptr && provider == nullptr) {
      return invalid("unknown option \"--" + std::string(name) + "\"");
    }

    std::string_view value;
    if (equals != std::string_view::npos) {
      // Only the first "=" splits, so --data-dir=a=b yields the folder a=b.
      value = body.substr(equals + 1);
    } else if (index + 1 < arguments.size() && !arguments[index + 1].starts_with("--")) {
      // Moves index on so the loop does not read the value as an argument. In "--port --help" the
      // next word is not taken, value stays empty and --port is refused; a value starting with
      // "--" needs the "=" form.
      value = arguments[++index];
    }
    // rule is non-null whenever provider is null, by the check above. A setter stores its value
    // right here, whereas a base URL is only checked here and stored further down.
    const bool accepted = provider != nullptr ? isHttpBaseUrl(value)
                                              : !value.empty() && rule->set(parsed.options, value);
    if (!accepted) {
      const std::string_view wanted = provider != nullptr ? kBaseUrlWanted : rule->wanted;
      return invalid("--" + std::string(name) + " needs " + std::string(wanted));
    }
    if (provider != nullptr) {
      parsed.options.providerBaseUrls.insert_or_assign(std::string(provider->id), value);
    }
  }
  return parsed;
}

std::string webUsage() {
  std::string baseUrls;
  for (const Provider& provider : providers()) {
    // The same test as in providerOfBaseUrlOption, so help leaves out the options that the parser
    // refuses for want of a host.
    if (provider.host.empty()) continue;
    std::string option = "  --" + std::string(provider.id) + "-base-url URL";
    // Pads to 31 characters, the column where the descriptions below start, but adds at least one
    // space. A 4-letter id makes 21 characters and gets 10 spaces; a 14-letter id makes 31 and
    // gets one.
    option.resize(std::max<std::size_t>(option.size() + 1, 31), ' ');
    baseUrls += option + lookupMessage("en", provider.labelKey) + " endpoint (default " +
                std::string(provider.host) + ")\n";
  }
  return "Usage: tessellon-web [OPTION]...\n"
         "Serves the Tessellon workspace to a browser on 127.0.0.1 and prints the address to\n"
         "open, with its access token. Stops on SIGINT or SIGTERM.\n"
         "\n"
         "  --port N                     port to listen on; 0 picks a free one (default 0)\n"
         "  --data-dir DIR               keep the workspace in DIR/workspace.sqlite3\n"
         "                               (default: the user's data folder)\n"
         "  --downloads-dir DIR          save exported files in DIR\n"
         "                               (default: the user's download folder)\n"
         "  --credentials memory|secret-service\n"
         "                               where API keys live: in this process only, or in\n"
         "                               the Secret Service (default memory)\n"
         "  --ai-deadline SECONDS        end every AI request after this long (default: each\n"
         "                               provider's own)\n" +
         baseUrls +
         "  --help                       show this help and exit\n"
         "\n"
         "Each option also takes the form --name=value.\n";
}

}  // namespace tessellon

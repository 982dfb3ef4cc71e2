#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/linux_ports.hpp"

namespace tessellon {

// How tessellon-web was asked to run.
struct WebOptions {
  std::uint16_t port = 0;  // 0: any free port
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> downloadsDir;
  CredentialStoreKind credentials = CredentialStoreKind::memory;
  // By provider id: where --ID-base-url points the provider instead of its real host.
  std::map<std::string, std::string, std::less<>> providerBaseUrls;
  std::optional<std::chrono::seconds> aiDeadline;  // replaces every provider's own
};

struct ParsedWebOptions {
  enum class Outcome { run, help, invalid };
  Outcome outcome = Outcome::run;
  WebOptions options;
  std::string error;  // what was wrong, when invalid
};

// The command line after the program name. Takes "--name value" and "--name=value"; a later
// occurrence of an option overrides an earlier one.
ParsedWebOptions parseWebOptions(std::span<const std::string_view> arguments);

std::string webUsage();

}  // namespace tessellon

#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/message_catalogue.hpp"
#include "records/api_keys.hpp"

namespace tessellon {

// The chat-completion providers, in the order the provider selector lists them. Everything
// that differs between providers is a column here; the rest of the program loops over the rows
// or looks one up by its id.
struct Provider {
  // Also the name of its key in the settings entry, in backups and in the credential store, and
  // of tessellon-web's option --ID-base-url.
  std::string_view id;
  MessageKey labelKey;  // of its label
  std::string_view host;  // the real service's base address
  std::string_view model;
  std::span<const std::string_view> paths;  // tried in this order, each after a 404 of the last
  std::chrono::seconds deadline;  // the longest one request may take, its whole reply included
  bool jsonMode;                  // takes `response_format` to hold its reply to one JSON object
};

// Where each provider's API lives. The real hosts unless the program's builder points a provider
// elsewhere (tessellon-web's options, tests).
struct ProviderEndpoints {
  std::map<std::string, std::string, std::less<>> baseUrls{};  // by provider id
  // Replaces every provider's own deadline: tests shorten it.
  std::optional<std::chrono::seconds> deadline{};
};

// The first is the provider of new settings, and the one whose key earlier versions kept in an
// entry of its own.
std::span<const Provider> providers();

// The providers' ids in the table's order, for the stored settings and backups.
ProviderIds providerIds();

// The provider with the id, if any.
const Provider* findProvider(std::string_view id);

// The row of the provider; the first one for an id no provider has.
const Provider& providerById(std::string_view id);

// The label of the provider in the language, or the id itself when no provider has it.
std::string providerLabel(std::string_view language, std::string_view id);

// The provider's endpoint addresses in the order they are tried.
std::vector<std::string> endpointsOf(const Provider& provider, const ProviderEndpoints& endpoints);

// The deadline of each request to the provider.
std::chrono::seconds deadlineOf(const Provider& provider, const ProviderEndpoints& endpoints);

}  // namespace tessellon

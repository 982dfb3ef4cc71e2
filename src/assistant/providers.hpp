#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/message.hpp"
#include "localisation/message_catalogue.hpp"
#include "records/provider_texts.hpp"

namespace tessellon {

// Whether a provider is asked to hold its reply to one JSON object (`response_format`).
enum class JsonMode {
  never,
  always,
  whereAccepted,  // asked, and asked again without it after a 400 that names it
};

// The chat-completion providers, in the order the provider selector lists them. Everything
// that differs between providers is a column here; the rest of the program loops over the rows
// or looks one up by its id.
struct Provider {
  // Also the name of its key in the settings entry, in backups and in the credential store, and
  // of tessellon-web's option --ID-base-url.
  std::string_view id;
  MessageKey labelKey;  // of its label
  // The real service's address; none for a provider whose base URL is the user's setting.
  std::string_view host;
  std::string_view model;  // unless the user chose one; none: the user must
  // Under the host, or under the user's base URL without its "/v1": tried in this order, each
  // after a 404 of the last.
  std::span<const std::string_view> chatPaths;
  // Where its models are listed, tried in this order, each after the last gave no list.
  std::span<const std::string_view> modelPaths;
  std::chrono::seconds deadline;  // the longest one request may take, its whole reply included
  JsonMode jsonMode;
  bool keyRequired;  // else a request without a key carries no Authorization header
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

// The "{provider}" of a message: the provider's label in the language the message is shown in,
// or the id itself when no provider has it.
MessageArgument providerArgument(std::string_view id);

// What requests to a provider are sent to and with: its root address (the paths go after it),
// the key (none: no Authorization header), the model and the deadline.
struct ProviderConnection {
  const Provider* provider;
  std::string root;
  std::string apiKey;
  std::string model;
  std::chrono::seconds deadline;

  std::vector<std::string> addressesOf(std::span<const std::string_view> paths) const;
};

// The connection to the provider with the user's settings for it; the base URL is used only by a
// provider without a host and must be a normalised one (base_url.hpp). Nothing when such a
// provider has no base URL.
std::optional<ProviderConnection> connectionTo(const Provider& provider,
                                               const ProviderEndpoints& endpoints,
                                               std::string_view baseUrl, std::string apiKey,
                                               std::string_view model);

}  // namespace tessellon

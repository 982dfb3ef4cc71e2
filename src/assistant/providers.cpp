/*
 * Keeps the table of chat-completion services and turns a row and the user's settings into what a
 * request needs. The lookups and the id list all read that one constexpr table, so pointers and
 * references to its rows stay valid for the life of the program. connectionTo settles the root
 * address, and addressesOf then puts each path of a row after it.
 */
#include "assistant/providers.hpp"

#include <algorithm>
#include <array>

#include "assistant/base_url.hpp"
#include "localisation/message_catalogue.hpp"

namespace tessellon {
namespace {

constexpr std::array<std::string_view, 1> kV1ChatPaths{"/v1/chat/completions"};
constexpr std::array<std::string_view, 2> kDeepSeekChatPaths{"/chat/completions",
                                                             "/v1/chat/completions"};
constexpr std::array<std::string_view, 1> kV1ModelPaths{"/v1/models"};
// A server that lists no models the OpenAI way may be Ollama, which lists them at its own path.
constexpr std::array<std::string_view, 2> kLocalModelPaths{"/v1/models", "/api/tags"};

// A hosted service that has not finished a reply in this time is not going to.
constexpr std::chrono::seconds kHostedDeadline = std::chrono::minutes(2);
// A model on the user's own machine may think for long before a long reply.
constexpr std::chrono::seconds kLocalDeadline = std::chrono::minutes(10);

// An empty host marks a row whose address is the user's base URL; connectionTo tests for that and
// not for the id. The first row is also what providerById falls back to, so reordering the rows
// changes that fallback.
constexpr std::array kProviders{
    Provider{"openai", "providerOpenAI", "https://api.openai.com", "gpt-4o-mini", kV1ChatPaths,
             kV1ModelPaths, kHostedDeadline, JsonMode::always, true},
    Provider{"deepseek", "providerDeepSeek", "https://api.deepseek.com", "deepseek-chat",
             kDeepSeekChatPaths, kV1ModelPaths, kHostedDeadline, JsonMode::never, true},
    Provider{"custom", "providerCustom", "", "", kV1ChatPaths, kLocalModelPaths, kLocalDeadline,
             JsonMode::whereAccepted, false},
};

// Built from the table at compile time, so a new row appears here without a second list to keep in
// step.
constexpr auto kProviderIds = [] {
  std::array<std::string_view, kProviders.size()> ids{};
  std::ranges::transform(kProviders, ids.begin(), &Provider::id);
  return ids;
}();

}  // namespace

std::span<const Provider> providers() { return kProviders; }

ProviderIds providerIds() { return kProviderIds; }

const Provider* findProvider(std::string_view id) {
  const auto found = std::ranges::find(kProviders, id, &Provider::id);
  return found == kProviders.end() ? nullptr : &*found;
}

const Provider& providerById(std::string_view id) {
  const Provider* found = findProvider(id);
  return found != nullptr ? *found : kProviders.front();
}

MessageArgument providerArgument(std::string_view id) {
  const Provider* found = findProvider(id);
  if (found == nullptr) return {"provider", std::string(id)};
  return {"provider", found->labelKey};
}

std::vector<std::string> ProviderConnection::addressesOf(
    std::span<const std::string_view> paths) const {
  std::vector<std::string> addresses;
  // connectionTo leaves the root without a trailing slash and the table's paths begin with one, so
  // plain joining gives exactly one between them.
  for (std::string_view path : paths) addresses.push_back(root + std::string(path));
  return addresses;
}

std::optional<ProviderConnection> connectionTo(const Provider& provider,
                                               const ProviderEndpoints& endpoints,
                                               std::string_view baseUrl, std::string apiKey,
                                               std::string_view model) {
  std::string_view root = provider.host;
  // An address set for this id wins over both the row's host and the user's base URL, so "custom"
  // connects through it even when baseUrl is empty.
  if (const auto chosen = endpoints.baseUrls.find(provider.id);
      chosen != endpoints.baseUrls.end()) {
    root = chosen->second;
  } else if (root.empty()) {
    if (baseUrl.empty()) return std::nullopt;
    root = rootOfBaseUrl(baseUrl);
  }
  while (root.ends_with('/')) root.remove_suffix(1);
  // The root may still be a view into the endpoints, so it is copied here; the provider is kept as
  // a pointer, so its row must outlive the connection. An empty model takes the row's default,
  // which for "custom" is empty too.
  return ProviderConnection{.provider = &provider,
                            .root = std::string(root),
                            .apiKey = std::move(apiKey),
                            .model = std::string(model.empty() ? provider.model : model),
                            .deadline = endpoints.deadline.value_or(provider.deadline)};
}

}  // namespace tessellon

#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assistant/providers.hpp"
#include "platform/http_client.hpp"
#include "platform/lifetime.hpp"
#include "records/json_text.hpp"

namespace tessellon {

struct ChatMessage {
  std::string role;  // "system" or "user"
  std::string content;

  bool operator==(const ChatMessage&) const = default;
};

// The outcome of one POST.
struct TransportResult {
  bool ok = false;             // a response with a status from 200 to 299
  int status = 0;              // 0 when no response arrived
  Json data = Json::object();  // the body when it is a JSON object, else {}; the failure as
                               // {"error":{"message":…}} when no response arrived
};

// The reply text of a chat completion, never empty; or why there is none, from the network or
// the provider.
using ChatResult = Result<std::string>;

inline constexpr std::string_view kRequestFailed = "Request failed";
inline constexpr std::string_view kNetworkError = "Network error";
inline constexpr std::string_view kEmptyResult = "AI returned empty result";

// model, messages, temperature 0.2, and response_format when JSON is wanted from a provider
// that takes it.
Json chatRequestBody(const Provider& provider, const std::vector<ChatMessage>& messages,
                     bool jsonWanted);

// The reply text of a successful response, or the empty text.
std::string extractReplyText(const Json& data);
// The provider's error.message, or "Request failed".
std::string extractErrorMessage(const Json& data);

// POSTs the body as compact JSON with the key as a bearer token; `done` runs on the UI thread,
// with a transport failure at the latest when the deadline has passed.
void postChatRequest(HttpClient& http, std::string endpoint, const Json& body,
                     std::string_view apiKey, std::chrono::seconds deadline,
                     std::function<void(TransportResult)> done);

// Sends chat completions. Results that arrive after the client is gone are dropped, so a
// callback may capture its owner.
class ChatClient {
 public:
  ChatClient(HttpClient& http, ProviderEndpoints endpoints)
      : http_(http), endpoints_(std::move(endpoints)) {}

  // Tries the provider's endpoints in order, moving on only after a 404 from one that has a
  // successor. Each request has the provider's deadline.
  void requestChatCompletion(std::string_view provider, std::string apiKey,
                             const std::vector<ChatMessage>& messages, bool jsonWanted,
                             std::function<void(ChatResult)> done);

 private:
  HttpClient& http_;
  ProviderEndpoints endpoints_;
  Lifetime lifetime_;
};

}  // namespace tessellon

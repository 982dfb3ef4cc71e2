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

// The outcome of one request.
struct TransportResult {
  bool ok = false;             // a response with a status from 200 to 299
  int status = 0;              // 0 when no response arrived
  Json data = Json::object();  // the body when it is a JSON object, else {}; the failure as
                               // {"error":{"message":…}} when no response arrived
  std::optional<Error> failure{};  // the transport's own, when no response arrived
};

// The reply text of a chat completion, never empty; or why there is none, from the network or
// the provider.
using ChatResult = Result<std::string>;
// The names of the models a provider offers, never none; or why there are none.
using ModelsResult = Result<std::vector<std::string>>;

inline constexpr std::string_view kRequestFailed = "Request failed";
inline constexpr std::string_view kNetworkError = "Network error";
inline constexpr std::string_view kEmptyResult = "AI returned empty result";

// model, messages, temperature 0.2, and response_format when JSON is wanted from a provider
// that may be asked for it.
Json chatRequestBody(const ProviderConnection& connection, const std::vector<ChatMessage>& messages,
                     bool jsonWanted);

// The reply text of a successful response, or the empty text.
std::string extractReplyText(const Json& data);
// The reply without the reasoning a model may put before it in <think>…</think>; the empty text
// when the reasoning never ends.
std::string withoutReasoning(std::string reply);
// The provider's error.message, or "Request failed".
std::string extractErrorMessage(const Json& data);

// Sends the request with the connection's key as a bearer token, when it has one; `done` runs on
// the UI thread, with a transport failure at the latest when the deadline has passed.
void exchange(HttpClient& http, HttpRequest request, std::string_view apiKey,
              std::function<void(TransportResult)> done);

// Sends chat completions and lists models. Results that arrive after the client is gone, or
// after a cancel, are dropped, so a callback may capture its owner.
class ChatClient {
 public:
  explicit ChatClient(HttpClient& http);

  // Tries the provider's endpoints in order, moving on only after a 404 from one that has a
  // successor. A provider that takes JSON mode where accepted is asked once more without it
  // after a 400 that names it.
  void requestChatCompletion(const ProviderConnection& connection,
                             const std::vector<ChatMessage>& messages, bool jsonWanted,
                             std::function<void(ChatResult)> done);

  // Tries the provider's model lists in order, moving on after any answer that holds no list.
  void listModels(const ProviderConnection& connection, std::function<void(ModelsResult)> done);

  // Ends every request under way at once; their callbacks never run.
  void cancel();

 private:
  HttpClient& http_;
  HttpCancellation cancellation_;
  Lifetime lifetime_;
};

}  // namespace tessellon

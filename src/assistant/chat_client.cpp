/*
 * Sends chat completions and model list requests, working through a provider's addresses until one
 * answers usefully or none is left. Each request lives in a shared attempt that passes from `send`
 * through `exchange` to an answer function, which either finishes it or changes it and sends it
 * again. `exchange` brings responses and transport failures into one result shape, so the answer
 * functions and the error text need only one way of reading them. Attempts share the client's
 * cancellation flag, and the callback is bound to the client's lifetime.
 */
#include "assistant/chat_client.hpp"

#include <algorithm>

#include "assistant/model_names.hpp"
#include "records/coercion.hpp"

namespace tessellon {
namespace {

constexpr std::string_view kResponseFormat = "response_format";
constexpr std::string_view kThinkOpen = "<think>";
constexpr std::string_view kThinkClose = "</think>";

// One request on its way through the provider's addresses.
template <typename Outcome>
struct Attempt {
  HttpClient& http;
  std::vector<std::string> addresses;
  // Index of the address in use. It only grows, so an address that has been given up is not tried
  // again.
  std::size_t next = 0;
  Json body;  // null for a GET
  bool jsonModeDropped = false;
  ProviderConnection connection;
  HttpCancellation cancellation;
  Lifetime::Token client;
  std::function<void(Outcome)> done;
};

Error providerError(std::string message) { return {ErrorOrigin::provider, std::move(message)}; }

// No status: the failure is the transport's.
Error failureOf(const TransportResult& result) {
  std::string message = extractErrorMessage(result.data);
  // A failure of a known kind keeps the transport's own description, to follow its words.
  if (result.failure && result.failure->cause) return *result.failure;
  // `exchange` has already put the transport's text into the error member, so `message` holds it
  // here just as it holds a provider's own words below.
  if (result.status == 0) return Error{ErrorOrigin::network, std::move(message)};
  return providerError(std::move(message));
}

// The answer function is passed along so that it can call `send` again with itself for a retry.
// `next` must be a valid index: a first send uses address 0, so the list must not be empty, and
// the answer functions test the index before sending again.
template <typename Outcome, typename Answer>
void send(std::shared_ptr<Attempt<Outcome>> attempt, Answer answer) {
  HttpRequest request{.url = attempt->addresses[attempt->next],
                      .headers = {},
                      .body = {},
                      .deadline = attempt->connection.deadline,
                      .method = attempt->body.is_null() ? HttpMethod::get : HttpMethod::post,
                      .cancellation = attempt->cancellation};
  if (!attempt->body.is_null()) {
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = dumpCompact(attempt->body);
  }
  // The callback's copy of the shared pointer keeps the attempt alive while the request is under
  // way, as nothing else holds it after `send` returns.
  exchange(attempt->http, std::move(request), attempt->connection.apiKey,
           attempt->client.guard([attempt, answer](TransportResult result) {
             // Cancelled after the result was on its way to this thread.
             if (*attempt->cancellation) return;
             answer(attempt, std::move(result));
           }));
}

// A 400 that says the server does not take JSON mode.
bool refusesJsonMode(const Attempt<ChatResult>& attempt, const TransportResult& result) {
  // The dropped flag and the look into the body limit this to one retry per attempt. The search
  // runs over the parsed reply, so a refusal that was not a JSON object is not recognised and ends
  // as an ordinary failure.
  return result.status == 400 && attempt.connection.provider->jsonMode == JsonMode::whereAccepted &&
         !attempt.jsonModeDropped && attempt.body.contains(std::string(kResponseFormat)) &&
         dumpCompact(result.data).find(kResponseFormat) != std::string::npos;
}

void answerChat(std::shared_ptr<Attempt<ChatResult>> attempt, TransportResult result) {
  if (result.ok) {
    std::string reply = withoutReasoning(extractReplyText(result.data));
    // A reply that was all reasoning is empty by now and counts as a failure, which keeps the
    // promise that a ChatResult never holds an empty text.
    attempt->done(reply.empty() ? ChatResult(providerError(std::string(kEmptyResult)))
                                : ChatResult(std::move(reply)));
    return;
  }
  if (refusesJsonMode(*attempt, result)) {
    // `next` stays as it is, so the same address is asked again. The body stays changed, so later
    // addresses are asked without JSON mode too.
    attempt->body.erase(std::string(kResponseFormat));
    attempt->jsonModeDropped = true;
    return send(attempt, answerChat);
  }
  // The index moves only on a 404, since && stops at the first false test. With two addresses, a
  // 404 from the first makes it 1 and sends again; a 404 from the second makes it 2, which is past
  // the end, and the failure is reported.
  if (result.status == 404 && ++attempt->next < attempt->addresses.size()) {
    return send(attempt, answerChat);
  }
  attempt->done(failureOf(result));
}

void answerModels(std::shared_ptr<Attempt<ModelsResult>> attempt, TransportResult result) {
  std::vector<std::string> names =
      result.ok ? modelNamesIn(result.data) : std::vector<std::string>{};
  if (!names.empty()) return attempt->done(std::move(names));
  // Any response without names moves on, even a successful one. Status 0 means that no response
  // arrived, and that ends the search at once.
  if (result.status != 0 && ++attempt->next < attempt->addresses.size()) {
    return send(attempt, answerModels);
  }
  // A list without models says nothing: the caller says there are none.
  attempt->done(result.ok ? Error{ErrorOrigin::provider, ""} : failureOf(result));
}

}  // namespace

Json chatRequestBody(const ProviderConnection& connection, const std::vector<ChatMessage>& messages,
                     bool jsonWanted) {
  Json body = Json::object();
  body["model"] = connection.model;
  Json& list = body["messages"] = Json::array();
  for (const ChatMessage& message : messages) {
    list.push_back({{"role", message.role}, {"content", message.content}});
  }
  body["temperature"] = 0.2;
  // A provider that takes JSON mode only where accepted is still asked for it first; answerChat
  // takes it out again after a refusal.
  if (jsonWanted && connection.provider->jsonMode != JsonMode::never) {
    body[std::string(kResponseFormat)] = {{"type", "json_object"}};
  }
  return body;
}

std::string extractReplyText(const Json& data) {
  const Json* choices = findMember(data, "choices");
  // Only the first choice is read. {"choices":[{"message":{"content":"Hi"}}]} gives "Hi"; an empty
  // list or a content of null gives the empty text.
  if (choices == nullptr || !choices->is_array() || choices->empty()) return {};
  const Json* content = findMember((*choices)[0], "message");
  content = content != nullptr ? findMember(*content, "content") : nullptr;
  return content != nullptr && content->is_string() ? content->get<std::string>() : std::string();
}

std::string withoutReasoning(std::string reply) {
  std::string_view rest = reply;
  bool reasoned = false;
  while (true) {
    // When only white space is left the search gives npos, and the minimum turns that into
    // removing the whole rest, as remove_prefix must not go past the end.
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t\r\n"), rest.size()));
    if (!rest.starts_with(kThinkOpen)) break;
    const std::size_t close = rest.find(kThinkClose);
    if (close == std::string_view::npos) return {};
    rest.remove_prefix(close + kThinkClose.size());
    reasoned = true;
  }
  // Several blocks in a row are removed: "<think>a</think> <think>b</think> Hi" gives "Hi". A
  // reply without a block comes back untouched, leading white space included.
  return reasoned ? std::string(rest) : reply;
}

std::string extractErrorMessage(const Json& data) {
  const Json* error = findMember(data, "error");
  const std::string* message =
      error != nullptr ? nonEmptyText(findMember(*error, "message")) : nullptr;
  return message != nullptr ? *message : std::string(kRequestFailed);
}

void exchange(HttpClient& http, HttpRequest request, std::string_view apiKey,
              std::function<void(TransportResult)> done) {
  if (!apiKey.empty())
    request.headers.emplace_back("Authorization", "Bearer " + std::string(apiKey));
  http.send(std::move(request), [done = std::move(done)](HttpResult response) {
    TransportResult result;
    if (!response) {
      const std::string& failure = response.error().message;
      const std::string message = failure.empty() ? std::string(kNetworkError) : failure;
      // Shaped like a provider's error, so extractErrorMessage reads both alike.
      result.data = {{"error", {{"message", message}}}};
      result.failure = response.error();
    } else {
      result.status = response->status;
      result.ok = response->status >= 200 && response->status <= 299;
      auto parsed = parseJson(response->body);
      // A body that is not a JSON object leaves `data` as {}, in which the readers find no reply,
      // no names and no error message.
      if (parsed && parsed->is_object()) result.data = std::move(*parsed);
    }
    done(std::move(result));
  });
}

ChatClient::ChatClient(HttpClient& http)
    : http_(http), cancellation_(std::make_shared<std::atomic<bool>>(false)) {}

void ChatClient::requestChatCompletion(const ProviderConnection& connection,
                                       const std::vector<ChatMessage>& messages, bool jsonWanted,
                                       std::function<void(ChatResult)> done) {
  send(std::make_shared<Attempt<ChatResult>>(
           Attempt<ChatResult>{.http = http_,
                               .addresses = connection.addressesOf(connection.provider->chatPaths),
                               .body = chatRequestBody(connection, messages, jsonWanted),
                               .connection = connection,
                               .cancellation = cancellation_,
                               .client = lifetime_.token(),
                               .done = std::move(done)}),
       answerChat);
}

void ChatClient::listModels(const ProviderConnection& connection,
                            std::function<void(ModelsResult)> done) {
  send(std::make_shared<Attempt<ModelsResult>>(Attempt<ModelsResult>{
           .http = http_,
           .addresses = connection.addressesOf(connection.provider->modelPaths),
           .body = nullptr,
           .connection = connection,
           .cancellation = cancellation_,
           .client = lifetime_.token(),
           .done = std::move(done)}),
       answerModels);
}

void ChatClient::cancel() {
  *cancellation_ = true;
  // Requests under way share the old flag, which must stay true for them to be dropped. Resetting
  // it instead of replacing it would let their results through, while keeping it would cancel
  // every later request.
  cancellation_ = std::make_shared<std::atomic<bool>>(false);
}

}  // namespace tessellon

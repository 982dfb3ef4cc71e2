#include "assistant/chat_client.hpp"

#include "records/coercion.hpp"

namespace tessellon {
namespace {

// One request on its way through the provider's endpoints.
struct Attempt {
  HttpClient& http;
  std::vector<std::string> endpoints;
  std::size_t next = 0;
  Json body;
  std::string apiKey;
  std::chrono::seconds deadline;
  Lifetime::Token client;
  std::function<void(ChatResult)> done;
};

Error providerError(std::string message) { return {ErrorOrigin::provider, std::move(message)}; }

void send(std::shared_ptr<Attempt> attempt) {
  std::string endpoint = attempt->endpoints[attempt->next];
  postChatRequest(attempt->http, std::move(endpoint), attempt->body, attempt->apiKey,
                  attempt->deadline, attempt->client.guard([attempt](TransportResult result) {
                    if (result.ok) {
                      std::string reply = extractReplyText(result.data);
                      attempt->done(reply.empty()
                                        ? ChatResult(providerError(std::string(kEmptyResult)))
                                        : ChatResult(std::move(reply)));
                      return;
                    }
                    std::string error = extractErrorMessage(result.data);
                    if (result.status == 404 && ++attempt->next < attempt->endpoints.size()) {
                      send(attempt);
                      return;
                    }
                    // No status: the failure is the transport's.
                    if (result.status == 0) {
                      attempt->done(Error{ErrorOrigin::network, std::move(error)});
                      return;
                    }
                    attempt->done(providerError(std::move(error)));
                  }));
}

}  // namespace

Json chatRequestBody(const Provider& provider, const std::vector<ChatMessage>& messages,
                     bool jsonWanted) {
  Json body = Json::object();
  body["model"] = provider.model;
  Json& list = body["messages"] = Json::array();
  for (const ChatMessage& message : messages) {
    list.push_back({{"role", message.role}, {"content", message.content}});
  }
  body["temperature"] = 0.2;
  if (jsonWanted && provider.jsonMode) body["response_format"] = {{"type", "json_object"}};
  return body;
}

std::string extractReplyText(const Json& data) {
  const Json* choices = findMember(data, "choices");
  if (choices == nullptr || !choices->is_array() || choices->empty()) return {};
  const Json* content = findMember((*choices)[0], "message");
  content = content != nullptr ? findMember(*content, "content") : nullptr;
  return content != nullptr && content->is_string() ? content->get<std::string>() : std::string();
}

std::string extractErrorMessage(const Json& data) {
  const Json* error = findMember(data, "error");
  const std::string* message =
      error != nullptr ? nonEmptyText(findMember(*error, "message")) : nullptr;
  return message != nullptr ? *message : std::string(kRequestFailed);
}

void postChatRequest(HttpClient& http, std::string endpoint, const Json& body,
                     std::string_view apiKey, std::chrono::seconds deadline,
                     std::function<void(TransportResult)> done) {
  HttpRequest request{.url = std::move(endpoint),
                      .headers = {{"Content-Type", "application/json"},
                                  {"Authorization", "Bearer " + std::string(apiKey)}},
                      .body = dumpCompact(body),
                      .deadline = deadline};
  http.post(std::move(request), [done = std::move(done)](HttpResult response) {
    TransportResult result;
    if (!response) {
      const std::string& failure = response.error().message;
      const std::string message = failure.empty() ? std::string(kNetworkError) : failure;
      result.data = {{"error", {{"message", message}}}};
    } else {
      result.status = response->status;
      result.ok = response->status >= 200 && response->status <= 299;
      auto parsed = parseJson(response->body);
      if (parsed && parsed->is_object()) result.data = std::move(*parsed);
    }
    done(std::move(result));
  });
}

void ChatClient::requestChatCompletion(std::string_view provider, std::string apiKey,
                                       const std::vector<ChatMessage>& messages, bool jsonWanted,
                                       std::function<void(ChatResult)> done) {
  const Provider& row = providerById(provider);
  send(std::make_shared<Attempt>(Attempt{.http = http_,
                                         .endpoints = endpointsOf(row, endpoints_),
                                         .next = 0,
                                         .body = chatRequestBody(row, messages, jsonWanted),
                                         .apiKey = std::move(apiKey),
                                         .deadline = deadlineOf(row, endpoints_),
                                         .client = lifetime_.token(),
                                         .done = std::move(done)}));
}

}  // namespace tessellon

#include "assistant/chat_client.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/curl_http_client.hpp"
#include "platform/glib_scheduler.hpp"
#include "support/every_provider_at.hpp"
#include "support/local_provider.hpp"
#include "support/main_loop.hpp"
#include "support/result_printer.hpp"
#include "support/scripted_http_client.hpp"

namespace tessellon {
namespace {

using namespace std::chrono_literals;
using testing::chatReply;
using testing::everyProviderAt;
using testing::LocalProvider;

constexpr const char* kKey = "sk-secret-123";
const std::vector<ChatMessage> kMessages{{"system", "be brief"}, {"user", "{\"brief\":\"写\"}"}};

class ChatClientTest : public ::testing::Test {
 protected:
  // Short limits so that the stalling server costs a second, not two minutes.
  ChatClientTest() : http(scheduler, {.connect = 5s, .stall = 1s}) {}

  // Sends to the local server unless told otherwise and waits for the outcome.
  ChatResult complete(std::string_view provider, bool jsonWanted = true,
                      std::optional<ProviderEndpoints> endpoints = std::nullopt) {
    return complete(connectionOf(provider, endpoints.value_or(local())), jsonWanted);
  }
  ChatResult complete(const ProviderConnection& connection, bool jsonWanted) {
    ChatClient chat(http);
    std::optional<ChatResult> result;
    chat.requestChatCompletion(connection, kMessages, jsonWanted, [&](ChatResult outcome) {
      EXPECT_EQ(std::this_thread::get_id(), testThread);
      result = std::move(outcome);
    });
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return result.has_value(); }));
    return result.value_or(ChatResult(Error{ErrorOrigin::network, "no result"}));
  }

  ProviderEndpoints local() const { return everyProviderAt(server.baseUrl()); }
  static ProviderConnection connectionOf(std::string_view provider,
                                         const ProviderEndpoints& endpoints) {
    return *connectionTo(providerById(provider), endpoints, "", kKey, "");
  }

  std::vector<std::string> receivedPaths() const {
    std::vector<std::string> paths;
    for (const auto& request : server.received()) paths.push_back(request.path);
    return paths;
  }

  testing::MainContextOwner context;
  GlibScheduler scheduler;
  LocalProvider server;
  CurlHttpClient http;
  std::thread::id testThread = std::this_thread::get_id();
};

TEST_F(ChatClientTest, SendsTheBodyInMemberOrderWithTheTwoHeaders) {
  server.on("/v1/chat/completions", {200, chatReply("ok")});
  (void)complete("openai", /*jsonWanted=*/true);
  ASSERT_EQ(server.received().size(), 1u);
  const auto request = server.received()[0];
  EXPECT_EQ(request.body,
            R"({"model":"gpt-4o-mini","messages":[{"role":"system","content":"be brief"},)"
            R"({"role":"user","content":"{\"brief\":\"写\"}"}],"temperature":0.2,)"
            R"("response_format":{"type":"json_object"}})");
  EXPECT_EQ(request.contentType, "application/json");
  EXPECT_EQ(request.authorization, std::string("Bearer ") + kKey);
}

TEST_F(ChatClientTest, AsksForJsonFormatOnlyFromOpenAiWhenJsonIsWanted) {
  server.on("/v1/chat/completions", {200, chatReply("ok")});
  server.on("/chat/completions", {200, chatReply("ok")});
  (void)complete("openai", /*jsonWanted=*/false);
  (void)complete("deepseek", /*jsonWanted=*/true);
  const auto received = server.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].path, "/v1/chat/completions");
  EXPECT_TRUE(received[0].body.ends_with(R"(,"temperature":0.2})")) << received[0].body;
  EXPECT_EQ(received[1].path, "/chat/completions");
  EXPECT_TRUE(received[1].body.starts_with(R"({"model":"deepseek-chat","messages":[)"));
  EXPECT_TRUE(received[1].body.ends_with(R"(,"temperature":0.2})")) << received[1].body;
}

TEST_F(ChatClientTest, SuccessfulResponsesGiveTheReplyOrTheEmptyResultText) {
  const struct {
    std::string body;
    std::optional<std::string> reply;
  } cases[] = {
      {chatReply("## Plan\n1. Write"), "## Plan\n1. Write"},
      {chatReply("  \n "), "  \n "},
      {chatReply(""), std::nullopt},
      {R"({"choices":[]})", std::nullopt},
      {R"({"id":"x"})", std::nullopt},
      {R"({"choices":[{"message":{"content":42}}]})", std::nullopt},
      {R"({"choices":[{"message":{"content":null}}]})", std::nullopt},
      {R"([{"message":{"content":"hi"}}])", std::nullopt},
      {"<html>bad gateway</html>", std::nullopt},
  };
  for (const auto& [body, reply] : cases) {
    server.on("/v1/chat/completions", {200, body});
    const ChatResult result = complete("openai");
    if (reply) {
      EXPECT_EQ(result, *reply) << body;
    } else {
      EXPECT_EQ(result, (Error{ErrorOrigin::provider, "AI returned empty result"})) << body;
    }
  }
}

TEST_F(ChatClientTest, ErrorResponsesGiveTheProviderMessageOrRequestFailed) {
  const struct {
    int status;
    std::string body;
    std::string error;
  } cases[] = {
      {401, R"({"error":{"message":"Incorrect API key provided"}})", "Incorrect API key provided"},
      {429, R"({"error":{"message":"Rate limit reached","type":"requests"}})",
       "Rate limit reached"},
      {500, R"({"error":{"message":"The server had an error"}})", "The server had an error"},
      {401, R"({"error":{"message":""}})", "Request failed"},
      {429, R"({"error":"slow down"})", "Request failed"},
      {500, "Internal Server Error", "Request failed"},
      {503, "", "Request failed"},
  };
  for (const auto& [status, body, error] : cases) {
    server.on("/chat/completions", {status, body});
    const ChatResult result = complete("deepseek");
    EXPECT_EQ(result, (Error{ErrorOrigin::provider, error})) << status << " " << body;
  }
  // No failure but a 404 ever reached DeepSeek's second endpoint.
  EXPECT_EQ(receivedPaths(), std::vector<std::string>(std::size(cases), "/chat/completions"));
}

TEST_F(ChatClientTest, DeepSeekMovesToItsSecondEndpointAfterA404) {
  server.on("/chat/completions", {404, R"({"error":{"message":"Not Found"}})"});
  server.on("/v1/chat/completions", {200, chatReply("second")});
  const ChatResult result = complete("deepseek");
  EXPECT_EQ(result, "second");
  const auto received = server.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].path, "/chat/completions");
  EXPECT_EQ(received[1].path, "/v1/chat/completions");
  EXPECT_EQ(received[1].body, received[0].body);
  EXPECT_EQ(received[1].authorization, received[0].authorization);
}

TEST_F(ChatClientTest, DeepSeekReportsTheSecondEndpointsErrorWhenBothAnswer404) {
  server.on("/chat/completions", {404, R"({"error":{"message":"first"}})"});
  server.on("/v1/chat/completions", {404, R"({"error":{"message":"second"}})"});
  EXPECT_EQ(complete("deepseek").error().message, "second");
  EXPECT_EQ(receivedPaths(),
            (std::vector<std::string>{"/chat/completions", "/v1/chat/completions"}));
}

TEST_F(ChatClientTest, OpenAiHasNoSecondEndpoint) {
  server.on("/v1/chat/completions", {404, "{}"});
  EXPECT_EQ(complete("openai").error().message, "Request failed");
  EXPECT_EQ(receivedPaths(), std::vector<std::string>{"/v1/chat/completions"});
}

TEST_F(ChatClientTest, AnUnreachableHostFailsAtOnceWithTheTransportsText) {
  const ChatResult result =
      complete("deepseek", true, everyProviderAt(LocalProvider::unusedBaseUrl()));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().origin, ErrorOrigin::network);
  EXPECT_EQ(result.error().cause, HttpFailure::unreachable);
  const std::string& message = result.error().message;
  EXPECT_FALSE(message.empty());
  EXPECT_NE(message, "Request failed");
  EXPECT_EQ(message.find(kKey), std::string::npos) << message;
}

TEST_F(ChatClientTest, AServerThatSendsNothingTimesOutWithItsOwnText) {
  server.on("/v1/chat/completions", {200, chatReply("late"), /*stall=*/true});
  const auto started = std::chrono::steady_clock::now();
  const ChatResult result = complete("openai");
  // Curl averages the speed over its last few seconds, and the request's own bytes count.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 9s);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().cause, HttpFailure::stalled);
  EXPECT_TRUE(result.error().message.starts_with("Operation too slow")) << result.error().message;
}

TEST_F(ChatClientTest, AReplyOverTheSizeLimitIsRefusedWithItsOwnText) {
  server.on("/v1/chat/completions", {200, chatReply(std::string(17 * 1024 * 1024, 'x'))});
  EXPECT_EQ(complete("openai"), (Error{ErrorOrigin::network, "", HttpFailure::tooLarge}));
}

TEST_F(ChatClientTest, ResultsArrivingAfterTheClientIsGoneAreDropped) {
  server.on("/v1/chat/completions", {200, chatReply("ok")});
  bool called = false;
  auto chat = std::make_unique<ChatClient>(http);
  chat->requestChatCompletion(connectionOf("openai", local()), kMessages, true,
                              [&](ChatResult) { called = true; });
  chat.reset();
  // The response arrives and is posted to this thread, which finds no one to give it to.
  testing::runMainLoopUntil([] { return false; }, 500ms);
  EXPECT_EQ(server.received().size(), 1u);
  EXPECT_FALSE(called);
}

TEST(ChatClientDeadlineTest, EachRequestCarriesItsProvidersDeadlineUnlessTheBuilderSetsOne) {
  testing::ScriptedHttpClient http;
  ChatClient chat(http);
  for (const Provider& provider : providers()) {
    const auto connection = connectionTo(provider, {}, "http://127.0.0.1:9/v1", "k", "m");
    chat.requestChatCompletion(*connection, {}, false, [](ChatResult) {});
    // Hosted services answer within minutes; a model on the user's machine may take ten.
    EXPECT_EQ(http.nextRequest().deadline, provider.host.empty() ? 600s : 120s) << provider.id;
    http.answer(Error{ErrorOrigin::network, ""});
  }
  chat.requestChatCompletion(*connectionTo(providerById("openai"), {.deadline = 7s}, "", "k", ""),
                             {}, false, [](ChatResult) {});
  EXPECT_EQ(http.nextRequest().deadline, 7s);
}

TEST(CurlHttpClientTest, ShuttingDownAbortsARequestThatIsStillWaiting) {
  testing::MainContextOwner context;
  GlibScheduler scheduler;
  LocalProvider server;
  server.on("/slow", {200, "{}", /*stall=*/true});
  bool called = false;
  auto http = std::make_unique<CurlHttpClient>(scheduler);
  http->send({.url = server.baseUrl() + "/slow", .headers = {}, .body = "{}"},
             [&](HttpResult) { called = true; });
  ASSERT_TRUE(testing::runMainLoopUntil([&] { return !server.received().empty(); }));
  const auto started = std::chrono::steady_clock::now();
  http.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  testing::runMainLoopUntil([] { return false; }, 100ms);
  EXPECT_FALSE(called);
}

// Requests wait on threads of their own: however many hang on a server that never answers,
// other background work (a save) runs at once.
TEST(CurlHttpClientTest, RequestsThatNeverAnswerHoldNoOtherBackgroundWorkBack) {
  testing::MainContextOwner context;
  GlibScheduler scheduler;
  LocalProvider server;
  server.on("/v1/models", {200, "{}", /*stall=*/true});
  CurlHttpClient http(scheduler);
  int answered = 0;
  for (int i = 0; i < 2 * GlibScheduler::kBackgroundThreads; ++i) {
    http.send({.url = server.baseUrl() + "/v1/models",
               .headers = {},
               .body = {},
               .deadline = {},
               .method = HttpMethod::get},
              [&](HttpResult) { ++answered; });
  }
  ASSERT_TRUE(testing::runMainLoopUntil([&] { return server.received().size() >= 2; }));
  bool saved = false;
  scheduler.runInBackground([&](const StopRequest&) -> std::function<void()> {
    return [&] { saved = true; };
  });
  EXPECT_TRUE(testing::runMainLoopUntil([&] { return saved; }, 3s));
  EXPECT_EQ(answered, 0);
}

TEST_F(ChatClientTest, AServerOfTheUsersOwnIsAskedUnderItsBaseUrlWithTheChosenModelAndNoKey) {
  server.on("/v1/chat/completions", {200, chatReply("ok")});
  const auto connection =
      connectionTo(providerById("custom"), {}, server.baseUrl() + "/v1", "", "llama3.2:1b");
  ASSERT_TRUE(connection);
  EXPECT_EQ(complete(*connection, /*jsonWanted=*/true), "ok");
  ASSERT_EQ(server.received().size(), 1u);
  const auto request = server.received()[0];
  EXPECT_EQ(request.path, "/v1/chat/completions");
  EXPECT_FALSE(request.hasAuthorization);
  EXPECT_TRUE(request.body.starts_with(R"({"model":"llama3.2:1b","messages":[)")) << request.body;
  EXPECT_TRUE(request.body.ends_with(R"("response_format":{"type":"json_object"}})"));
  EXPECT_FALSE(connectionTo(providerById("custom"), {}, "", "", "m")) << "no base URL, no server";
}

TEST_F(ChatClientTest, ReasoningBeforeTheReplyIsDropped) {
  const struct {
    std::string content;
    std::optional<std::string> reply;
  } cases[] = {
      {"<think>\nThe user wants a plan.\n</think>\n\n1. Write", "1. Write"},
      {"  <think>a</think><think>b</think> done", "done"},
      {"<think>only thinking</think>\n", std::nullopt},
      {"<think>cut off before the answer", std::nullopt},
      {"Keep <think>this</think> as written", "Keep <think>this</think> as written"},
  };
  for (const auto& [content, reply] : cases) {
    server.on("/chat/completions", {200, chatReply(content)});
    const ChatResult result = complete("deepseek");
    if (reply) {
      EXPECT_EQ(result, *reply) << content;
    } else {
      EXPECT_EQ(result, (Error{ErrorOrigin::provider, "AI returned empty result"})) << content;
    }
  }
}

TEST_F(ChatClientTest, ModelsAreListedWithAGetCarryingTheKey) {
  server.on("/v1/models", {200, R"({"object":"list","data":[{"id":"gpt-4o"},{"id":"o3"}]})"});
  ChatClient chat(http);
  std::optional<ModelsResult> result;
  chat.listModels(connectionOf("openai", local()), [&](ModelsResult names) { result = names; });
  ASSERT_TRUE(testing::runMainLoopUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, (std::vector<std::string>{"gpt-4o", "o3"}));
  const auto request = server.received().at(0);
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.path, "/v1/models");
  EXPECT_EQ(request.body, "");
  EXPECT_EQ(request.authorization, std::string("Bearer ") + kKey);
}

TEST(ChatClientScriptedTest, JsonModeIsDroppedOnceForAServerThatRefusesIt) {
  const HttpResponse refusal{
      400, R"({"error":{"code":400,"message":"Unsupported param: response_format"}})"};
  const HttpResponse other{400, R"({"error":{"message":"context too long"}})"};
  const HttpResponse reply{200, R"({"choices":[{"message":{"content":"{}"}}]})"};
  const struct {
    std::string_view provider;
    std::vector<HttpResponse> answers;
    std::size_t requests;
    std::string outcome;  // the reply, or the error's text
  } cases[] = {
      {"custom", {refusal, reply}, 2, "{}"},
      {"custom", {refusal, refusal}, 2, "Unsupported param: response_format"},
      {"custom", {other}, 1, "context too long"},
      {"openai", {refusal}, 1, "Unsupported param: response_format"},
  };
  for (const auto& [provider, answers, requests, outcome] : cases) {
    SCOPED_TRACE(std::string(provider) + " " + outcome);
    testing::ScriptedHttpClient http;
    ChatClient chat(http);
    std::optional<ChatResult> result;
    chat.requestChatCompletion(*connectionTo(providerById(provider), {}, "http://h/v1", "", "m"),
                               kMessages, true, [&](ChatResult done) { result = done; });
    std::vector<Json> bodies;
    for (const HttpResponse& answer : answers) {
      if (http.pendingCount() == 0) break;
      bodies.push_back(Json::parse(http.nextRequest().body));
      http.answer(answer);
    }
    EXPECT_EQ(bodies.size(), requests);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result ? **result : result->error().message, outcome);
    EXPECT_TRUE(bodies.front().contains("response_format"));
    if (bodies.size() == 2) {
      Json expected = bodies.front();
      expected.erase("response_format");
      EXPECT_EQ(bodies.back(), expected) << "the same request without JSON mode";
    }
  }
}

TEST(ChatClientScriptedTest, OllamasOwnListIsAskedWhenTheOpenAiOneGivesNoModels) {
  const struct {
    std::vector<HttpResult> answers;
    std::vector<std::string> urls;
    ModelsResult outcome;
  } cases[] = {
      {{HttpResponse{404, "404 page not found"},
        HttpResponse{200, R"({"models":[{"name":"llama3.2:1b"},{"name":"qwen3:0.6b"}]})"}},
       {"http://h:11434/v1/models", "http://h:11434/api/tags"},
       std::vector<std::string>{"llama3.2:1b", "qwen3:0.6b"}},
      {{HttpResponse{200, R"({"data":[]})"}, HttpResponse{200, R"({"models":[]})"}},
       {"http://h:11434/v1/models", "http://h:11434/api/tags"},
       Error{ErrorOrigin::provider, ""}},
      {{HttpResponse{401, R"({"error":{"message":"bad key"}})"}, HttpResponse{404, "{}"}},
       {"http://h:11434/v1/models", "http://h:11434/api/tags"},
       Error{ErrorOrigin::provider, "Request failed"}},
      {{Error{ErrorOrigin::network, "Connection refused"}},
       {"http://h:11434/v1/models"},
       Error{ErrorOrigin::network, "Connection refused"}},
  };
  for (const auto& [answers, urls, outcome] : cases) {
    testing::ScriptedHttpClient http;
    ChatClient chat(http);
    std::optional<ModelsResult> result;
    chat.listModels(*connectionTo(providerById("custom"), {}, "http://h:11434/v1", "", ""),
                    [&](ModelsResult names) { result = names; });
    std::vector<std::string> asked;
    for (const HttpResult& answer : answers) {
      asked.push_back(http.nextRequest().url);
      EXPECT_EQ(http.nextRequest().method, HttpMethod::get);
      http.answer(answer);
    }
    EXPECT_EQ(asked, urls);
    EXPECT_EQ(http.pendingCount(), 0u);
    // Compared as results: against the optional itself, a result's comparison with a plain value
    // may be chosen, reversed, and find any error unequal.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, outcome);
  }
}

TEST(ChatClientScriptedTest, ACancelledRequestNeverAnswersAndTheNextOneDoes) {
  testing::ScriptedHttpClient http;
  ChatClient chat(http);
  const auto connection = connectionTo(providerById("openai"), {}, "", "k", "");
  int answered = 0;
  chat.requestChatCompletion(*connection, kMessages, false, [&](ChatResult) { ++answered; });
  const HttpCancellation first = http.nextRequest().cancellation;
  chat.cancel();
  EXPECT_TRUE(first && *first) << "the transfer is told to stop";
  http.answer(HttpResponse{200, chatReply("late")});
  EXPECT_EQ(answered, 0);

  chat.requestChatCompletion(*connection, kMessages, false, [&](ChatResult) { ++answered; });
  EXPECT_FALSE(*http.nextRequest().cancellation);
  http.answer(HttpResponse{200, chatReply("next")});
  EXPECT_EQ(answered, 1);
}

TEST(CurlHttpClientTest, ACancelledRequestEndsWithoutAnAnswer) {
  testing::MainContextOwner context;
  GlibScheduler scheduler;
  LocalProvider server;
  server.on("/slow", {200, "", /*stall=*/false, /*trickle=*/true});
  CurlHttpClient http(scheduler);
  bool called = false;
  const HttpCancellation cancellation = std::make_shared<std::atomic<bool>>(false);
  http.send({.url = server.baseUrl() + "/slow",
             .headers = {},
             .body = {},
             .deadline = 30s,
             .method = HttpMethod::get,
             .cancellation = cancellation},
            [&](HttpResult) { called = true; });
  ASSERT_TRUE(testing::runMainLoopUntil([&] { return !server.received().empty(); }));
  *cancellation = true;
  EXPECT_TRUE(testing::runMainLoopUntil([&] { return server.clientsGone() == 1; }, 5s))
      << "the transfer goes on";
  testing::runMainLoopUntil([] { return false; }, 100ms);
  EXPECT_FALSE(called);
  EXPECT_EQ(server.received().at(0).method, "GET");
}

}  // namespace
}  // namespace tessellon

/*
 * Checks what AiProtocol reports, sends and passes on for one AI request. A run with a blank key
 * ends at once with a status; otherwise it sets busy, shows a progress status and sends. The
 * answer's text then goes to the caller's handler, whose returned message decides between success
 * and failure before busy is cleared. The fixture's tests answer by hand through a scripted client
 * and read the order of events from the recording reporter, while the deadline test runs the curl
 * client against a local server on the GLib main loop.
 */
#include "assistant/ai_protocol.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/curl_http_client.hpp"
#include "platform/glib_scheduler.hpp"
#include "support/every_provider_at.hpp"
#include "support/local_provider.hpp"
#include "support/main_loop.hpp"
#include "support/scripted_http_client.hpp"

namespace tessellon {
namespace {

using testing::chatReply;

// Records every report in order, the busy flag as "busy:1" / "busy:0" and a status in the
// language of the screen.
class RecordingReporter final : public AiReporter {
 public:
  void setAiBusy(bool busy) override { events.push_back(busy ? "busy:1" : "busy:0"); }
  void setAiStatus(Message status) override { events.push_back(status.in(language)); }

  std::string language = "en";
  std::vector<std::string> events;
};

class AiProtocolTest : public ::testing::Test {
 protected:
  // The default handler returns no message, which the protocol takes as success.
  void run(
      const AiStart& start,
      ReplyHandler apply = [](const std::string&) { return std::optional<Message>(); }) {
    protocol->run(kNoteSummaryOperation, start, {{"system", "s"}, {"user", "u"}}, std::move(apply));
  }

  testing::ScriptedHttpClient http;
  RecordingReporter reporter;
  // Held by pointer so that a test can destroy it while a request is pending. It is declared after
  // the client and the reporter because it is built from them.
  std::unique_ptr<AiProtocol> protocol = std::make_unique<AiProtocol>(
      http, ProviderEndpoints{.baseUrls = {{"openai", "http://o"}, {"deepseek", "http://d"}}},
      reporter);
};

TEST_F(AiProtocolTest, WithoutAStoredKeyNothingIsSentAndTheBusyFlagIsNeverSet) {
  // Blanks and a tab count as no key. The status is the sole event, so there is no busy:0 without
  // a busy:1.
  run({.language = "en", .provider = "deepseek", .storedKey = " \t "});
  EXPECT_EQ(http.pendingCount(), 0u);
  EXPECT_EQ(reporter.events, std::vector<std::string>{"Please save API key for DeepSeek first."});
}

TEST_F(AiProtocolTest, SendsTheTrimmedKeyWhileBusyAndReportsReadyBeforeClearingBusy) {
  std::string applied;
  run({.language = "en", .provider = "openai", .storedKey = "  sk-1 "},
      [&](const std::string& reply) {
        applied = reply;
        reporter.events.push_back("applied");
        return std::optional<Message>();
      });
  ASSERT_EQ(http.pendingCount(), 1u);
  EXPECT_EQ(http.nextRequest().url, "http://o/v1/chat/completions");
  // The check relies on the authorization header being the second one.
  EXPECT_EQ(http.nextRequest().headers[1].second, "Bearer sk-1");
  EXPECT_EQ(reporter.events, (std::vector<std::string>{"busy:1", "AI is summarizing note..."}));

  http.answer(HttpResponse{.status = 200, .body = chatReply(" {\"title\":\"x\"} ")});
  // The reply text reaches the handler untrimmed, so an operation has to cope with the blanks
  // itself.
  EXPECT_EQ(applied, " {\"title\":\"x\"} ");
  EXPECT_EQ(reporter.events,
            (std::vector<std::string>{"busy:1", "AI is summarizing note...", "applied",
                                      "Note title and tag generated.", "busy:0"}));
}

TEST_F(AiProtocolTest, FailuresShowTheirMessageOrTheOperationsFallback) {
  // handlerFailure is what the handler returns: nullopt for success, a message to show, or an
  // empty Message for the operation's own failure text. In the first three rows the status comes
  // from the response itself, with "Network error" standing in for an empty error text.
  const struct {
    HttpResult response;
    std::optional<Message> handlerFailure;
    std::string status;
  } cases[] = {
      {HttpResponse{401, R"({"error":{"message":"bad key"}})"}, std::nullopt, "bad key"},
      {Error{ErrorOrigin::network, "Could not resolve host: api.openai.com"}, std::nullopt,
       "Could not resolve host: api.openai.com"},
      {Error{ErrorOrigin::network, ""}, std::nullopt, "Network error"},
      {HttpResponse{200, chatReply("prose")}, Message("noteSummaryIncomplete"),
       "AI did not return a valid title or tag."},
      {HttpResponse{200, chatReply("prose")}, Message(), "AI note summary failed."},
  };
  for (const auto& [response, handlerFailure, status] : cases) {
    // One protocol serves the five rows in turn, so a failure must leave it ready for the next
    // request.
    reporter.events.clear();
    // A copy: clang 14 cannot capture a structured binding.
    run({.language = "en", .provider = "openai", .storedKey = "k"},
        [failure = handlerFailure](const std::string&) { return failure; });
    http.answer(response);
    EXPECT_EQ(reporter.events,
              (std::vector<std::string>{"busy:1", "AI is summarizing note...", status, "busy:0"}));
  }
}

// The status is said in the language it is shown in, not the one the request was sent in.
TEST_F(AiProtocolTest, StatusesAreSaidInTheLanguageOfTheScreen) {
  reporter.language = "zh";
  run({.language = "en", .provider = "deepseek", .storedKey = ""});
  run({.language = "en", .provider = "openai", .storedKey = "k"});
  http.answer(HttpResponse{.status = 200, .body = chatReply("{}")});
  EXPECT_EQ(reporter.events,
            (std::vector<std::string>{"请先保存 DeepSeek 的 API Key。", "busy:1", "AI 正在总结笔记...",
                                      "笔记标题和标签已生成。", "busy:0"}));
}

TEST_F(AiProtocolTest, AReplyArrivingAfterTheProtocolIsGoneChangesNothing) {
  bool applied = false;
  run({.language = "en", .provider = "openai", .storedKey = "k"}, [&](const std::string&) {
    applied = true;
    return std::optional<Message>();
  });
  // Drops busy:1 and the progress status, so the final check sees just what the destruction or the
  // late answer adds.
  reporter.events.clear();
  protocol.reset();
  http.answer(HttpResponse{.status = 200, .body = chatReply("late")});
  EXPECT_FALSE(applied);
  EXPECT_TRUE(reporter.events.empty());
}

// Bytes that keep coming, too few to ever finish: only the request's deadline ends the wait.
TEST(AiProtocolDeadlineTest, AReplyThatTricklesEndsAtTheDeadlineAndClearsBusy) {
  using namespace std::chrono_literals;
  testing::MainContextOwner context;
  GlibScheduler scheduler;
  testing::LocalProvider server;
  server.on("/chat/completions", {.status = 200, .trickle = true});
  // The stall limit is shorter than the deadline: the trickle alone must not end the request.
  CurlHttpClient http(scheduler, {.connect = 5s, .stall = 1s});
  RecordingReporter reporter;
  reporter.language = "zh";
  ProviderEndpoints endpoints = testing::everyProviderAt(server.baseUrl());
  endpoints.deadline = 3s;
  AiProtocol protocol(http, endpoints, reporter);
  const auto started = std::chrono::steady_clock::now();
  protocol.run(kDailyPlanOperation, {.language = "en", .provider = "deepseek", .storedKey = "k"},
               {{"system", "s"}, {"user", "u"}},
               [](const std::string&) { return std::optional<Message>(); });
  // back() needs a non-empty list, which holds because run reports busy before it returns.
  ASSERT_TRUE(testing::runMainLoopUntil([&] { return reporter.events.back() == "busy:0"; }, 20s));
  const auto taken = std::chrono::steady_clock::now() - started;
  // More than 2.5 s shows that the 1 s stall limit did not cut the request short; the 8 s bound
  // leaves slack above the 3 s deadline.
  EXPECT_GT(taken, 2500ms);
  EXPECT_LT(taken, 8s);
  EXPECT_EQ(reporter.events,
            (std::vector<std::string>{"busy:1", "AI 正在生成今日计划...",
                                      "3 秒内没有收到完整的回复。", "busy:0"}));
}

TEST(LanguageInstructionTest, NamesTheReplyLanguage) {
  // The operations' system prompts end with these sentences.
  EXPECT_EQ(languageInstruction("zh"),
            "Output language must be Simplified Chinese. Do not mix languages.");
  EXPECT_EQ(languageInstruction("en"), "Output language must be English. Do not mix languages.");
}

}  // namespace
}  // namespace tessellon

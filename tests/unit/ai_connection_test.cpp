/*
 * Drives the view-model through named commands, as the page does, and checks the AI status text,
 * the stored settings and keys, and the HTTP requests that result. The fixture starts each test
 * with one open task and the custom provider selected, but no base URL, model or key. Requests
 * wait in the scripted client until a test answers them, so the busy state between sending and
 * reply can be examined. Replies are taken oldest first, which fixes the order in which tests must
 * answer.
 */
#include <gtest/gtest.h>

#include "platform/icu_locale_services.hpp"
#include "records/store_keys.hpp"
#include "session/commands.hpp"
#include "support/fake_outside.hpp"
#include "support/silent_ui_effects.hpp"
#include "views/regions.hpp"
#include "workspace/workspace_view_model.hpp"

namespace tessellon {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// The assistant on a server of the user's own, through the page's commands.
class AiConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(saveWorkspace(outside_.store, {.tasks = {{.id = "t1", .title = "Open task"}}}));
    vm_ = std::make_unique<WorkspaceViewModel>(WorkspacePorts{outside_.ports(locale_), effects_});
    vm_->start();
    // The messages expected below are the English ones, which this one toggle selects.
    run("toggleLanguage");
    run("setCurrentProvider", {{"value", "custom"}});
  }
  // Checks only that the command was accepted. Input that is turned down with a message, such as a
  // bad address, still passes here and shows in `aiStatus`. A failed assertion ends this helper,
  // not the calling test, which goes on and is reported as failed.
  void run(std::string_view name, Json args = Json::object()) {
    const auto ran = runCommand(*vm_, shell_, name, args);
    ASSERT_TRUE(ran) << name << ": " << ran.error().message;
  }
  // Advancing by zero runs the posted tasks and the timers already due, so that a save waiting
  // there reaches the store before it is read. A failed read and a missing entry both come back as
  // an empty string.
  std::string settingsEntry() {
    outside_.scheduler.advance(0ms);
    return outside_.store.read(kSettingsEntry).value_or(std::nullopt).value_or("");
  }
  bool hasAuthorization(const HttpRequest& request) {
    return std::ranges::any_of(request.headers,
                               [](const auto& header) { return header.first == "Authorization"; });
  }

  // Members are destroyed in reverse order, so `vm_` comes last: it goes first, while the ports,
  // effects and shell it was given still exist.
  testing::FakeOutside outside_;
  IcuLocaleServices locale_;
  testing::SilentUiEffects effects_;
  ShellState shell_;
  std::unique_ptr<WorkspaceViewModel> vm_;
};

TEST_F(AiConnectionTest, ARefusedBaseUrlSaysWhyAndChangesNothing) {
  run("setAiBaseUrl", {{"value", "http://localhost:11434"}});
  const std::string entry = settingsEntry();
  EXPECT_NE(entry.find(R"("aiBaseUrls":{"custom":"http://localhost:11434/v1"})"), std::string::npos)
      << entry;
  run("setAiBaseUrl", {{"value", "http://me:pw@localhost:11434"}});
  EXPECT_EQ(
      vm_->aiStatus(),
      "Leave the user name and password out of the address; a key goes in the API key field.");
  EXPECT_EQ(vm_->aiBaseUrl(), "http://localhost:11434/v1");
  EXPECT_EQ(settingsEntry(), entry);
}

// The address is asked for before the model, so each attempt reports the first thing still
// lacking. Only the third attempt, with both present, puts a request in the queue.
TEST_F(AiConnectionTest, WithoutABaseUrlOrAModelNothingIsSent) {
  run("runAIDailyPlan");
  EXPECT_EQ(vm_->aiStatus(),
            "Please enter the base URL of your server for Custom (OpenAI-compatible) first.");
  // Already ends in /v1/, so nothing is added but the slash is dropped: the request goes to
  // /v1/chat/completions, without a doubled slash or a second /v1.
  run("setAiBaseUrl", {{"value", "http://127.0.0.1:8080/v1/"}});
  run("runAIDailyPlan");
  EXPECT_EQ(vm_->aiStatus(), "Please choose or type a model for Custom (OpenAI-compatible) first.");
  EXPECT_EQ(outside_.http.pendingCount(), 0u);
  EXPECT_FALSE(vm_->aiBusy());

  // The spaces around the name must not reach the request body, which is checked for the bare
  // name.
  run("setAiModel", {{"value", " local-model "}});
  run("runAIDailyPlan");
  ASSERT_EQ(outside_.http.pendingCount(), 1u);
  // Refers to the request inside the client's queue, so it is valid only until that request is
  // answered.
  const HttpRequest& request = outside_.http.nextRequest();
  EXPECT_EQ(request.url, "http://127.0.0.1:8080/v1/chat/completions");
  EXPECT_FALSE(hasAuthorization(request)) << "no key, no header";
  EXPECT_EQ(Json::parse(request.body)["model"], "local-model");
}

TEST_F(AiConnectionTest, AnOptionalKeyIsRemovedBySavingTheFieldEmptyARequiredOneIsNot) {
  run("setAiBaseUrl", {{"value", "http://127.0.0.1:8080"}});
  run("setAiModel", {{"value", "m"}});
  run("setApiKeyInput", {{"value", "sk-local"}});
  run("saveCurrentApiKey");
  ASSERT_EQ(outside_.credentials.secrets["custom"], "sk-local");
  // Blanks alone count as an empty field, so saving them removes the key.
  run("setApiKeyInput", {{"value", "  "}});
  run("saveCurrentApiKey");
  // Uses `contains` because indexing the map would itself insert an empty secret.
  EXPECT_FALSE(outside_.credentials.secrets.contains("custom"));
  EXPECT_EQ(vm_->apiKeyInput(), "");
  EXPECT_EQ(vm_->aiStatus(),
            "No API key for Custom (OpenAI-compatible): requests are sent without one.");
  run("runAIDailyPlan");
  ASSERT_EQ(outside_.http.pendingCount(), 1u);
  EXPECT_FALSE(hasAuthorization(outside_.http.nextRequest()));
  // Answers the plan so that no request is left open when the provider changes.
  outside_.http.answer(HttpResponse{200, R"({"choices":[{"message":{"content":"plan"}}]})"});

  // The same steps with a provider that requires a key: saving an empty field leaves the stored
  // key as it was.
  run("setCurrentProvider", {{"value", "openai"}});
  run("setApiKeyInput", {{"value", "sk-hosted"}});
  run("saveCurrentApiKey");
  run("setApiKeyInput", {{"value", ""}});
  run("saveCurrentApiKey");
  EXPECT_EQ(outside_.credentials.secrets["openai"], "sk-hosted") << "a required key stays";
}

TEST_F(AiConnectionTest, ACancelClearsTheBusyStateAtOnceAndTheLateReplyChangesNothing) {
  run("setAiBaseUrl", {{"value", "http://127.0.0.1:8080"}});
  run("setAiModel", {{"value", "m"}});
  run("runAIDailyPlan");
  ASSERT_TRUE(vm_->aiBusy());
  // Taken while the request is open, so the later comparison shows that the late reply added
  // nothing to whatever stood there then.
  const std::string output = vm_->aiOutput();
  // Calls `runCommand` directly, since `run` would fail the test on the refusal that is expected
  // here.
  EXPECT_FALSE(runCommand(*vm_, shell_, "runAIDailyPlan", Json::object())) << "waits while busy";
  run("cancelAi");
  EXPECT_FALSE(vm_->aiBusy());
  EXPECT_EQ(vm_->aiStatus(), "Cancelled. Nothing was changed.");
  // The cancelled request still sits in the client's queue. It has to be answered before the next
  // plan is started, or the answer meant for that plan would go to this one.
  outside_.http.answer(HttpResponse{200, R"({"choices":[{"message":{"content":"late plan"}}]})"});
  EXPECT_EQ(vm_->aiOutput(), output);
  EXPECT_EQ(vm_->aiStatus(), "Cancelled. Nothing was changed.");

  // The command is accepted with nothing running, and the status keeps its text.
  run("cancelAi");
  EXPECT_EQ(vm_->aiStatus(), "Cancelled. Nothing was changed.") << "nothing to cancel: as it was";
  // A new plan runs to its end, which shows that the cancel held back its own request and not
  // those after it.
  run("runAIDailyPlan");
  outside_.http.answer(HttpResponse{200, R"({"choices":[{"message":{"content":"new plan"}}]})"});
  EXPECT_EQ(vm_->aiOutput(), "new plan");
}

TEST_F(AiConnectionTest, ListedModelsAreOfferedUntilTheServerOrProviderChanges) {
  run("setAiBaseUrl", {{"value", "http://127.0.0.1:11434"}});
  run("refreshAiModels");
  ASSERT_EQ(outside_.http.pendingCount(), 1u);
  EXPECT_EQ(outside_.http.nextRequest().url, "http://127.0.0.1:11434/v1/models");
  // Listing models sets the busy state just as a plan does, and the reply clears it.
  EXPECT_TRUE(vm_->aiBusy());
  outside_.http.answer(HttpResponse{200, R"({"data":[{"id":"a"},{"id":"b"}]})"});
  EXPECT_EQ(vm_->aiModelOptions(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(vm_->aiStatus(), "Models listed: 2.");
  EXPECT_FALSE(vm_->aiBusy());

  // Models belong to the server that listed them, so a new address empties the list at once,
  // before any request to it.
  run("setAiBaseUrl", {{"value", "http://127.0.0.1:8080"}});
  EXPECT_TRUE(vm_->aiModelOptions().empty());
  // Fills the list again, as the change of address has emptied it and the change of provider needs
  // something to clear.
  run("refreshAiModels");
  outside_.http.answer(HttpResponse{200, R"({"data":[{"id":"c"}]})"});
  run("setCurrentProvider", {{"value", "openai"}});
  EXPECT_TRUE(vm_->aiModelOptions().empty());
  // This test sets no model for openai, so the name is the one that provider starts with.
  EXPECT_EQ(vm_->aiModel(), "gpt-4o-mini");
}

}  // namespace
}  // namespace tessellon

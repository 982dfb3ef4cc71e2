/*
 * Runs the whole workspace against fake outside services to show that each row of the provider
 * table behaves alike. For each provider the main test saves a key and a model, asks for a daily
 * plan and inspects the request. It then starts a second view model on the same fakes and reads
 * everything back, and finally parses an exported backup. Because the fakes outlive the view
 * model, they carry the state from one start to the next.
 */
#include "assistant/providers.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/icu_locale_services.hpp"
#include "records/backup_file.hpp"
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

// A provider is one row of the table: everything below loops over the rows, so a new row is
// chosen, keyed, asked, stored, restored and backed up without a change anywhere else.
class EveryProviderTest : public ::testing::Test {
 protected:
  void start() {
    vm_ = std::make_unique<WorkspaceViewModel>(WorkspacePorts{outside_.ports(locale_), effects_});
    vm_->start();
    settle();
  }
  void run(std::string_view name, Json args = Json::object()) {
    // A failed ASSERT_TRUE leaves only this helper; the test that called it goes on.
    const auto ran = runCommand(*vm_, shell_, name, args);
    ASSERT_TRUE(ran) << name << ": " << ran.error().message;
  }
  void settle() { outside_.scheduler.advance(0ms); }
  // Keys and models contain the provider's id, so a value filed under the wrong provider shows up
  // as a mismatch.
  static std::string keyOf(const Provider& provider) { return "sk-of-" + std::string(provider.id); }
  static std::string modelOf(const Provider& provider) {
    return "model-of-" + std::string(provider.id);
  }
  // A provider without a host of its own is on the user's machine.
  static std::string rootOf(const Provider& provider) {
    return provider.host.empty() ? "http://127.0.0.1:11434" : std::string(provider.host);
  }

  testing::FakeOutside outside_;
  IcuLocaleServices locale_;
  testing::SilentUiEffects effects_;
  ShellState shell_;
  // Declared last and therefore destroyed first, while the fakes, the locale and the shell state
  // still exist.
  std::unique_ptr<WorkspaceViewModel> vm_;
};

TEST_F(EveryProviderTest, IsListedChosenKeyedAskedAndKeptAcrossAStartAndABackup) {
  // Put into the store before start(), as a task from an earlier run would be.
  ASSERT_TRUE(saveWorkspace(outside_.store, {.tasks = {{.id = "t1", .title = "Open task"}}}));
  start();
  const std::vector<SelectOption> options = vm_->providerOptions();
  ASSERT_EQ(options.size(), providers().size());

  for (std::size_t index = 0; index < providers().size(); ++index) {
    const Provider& provider = providers()[index];
    SCOPED_TRACE(provider.id);
    EXPECT_EQ(options[index].value, provider.id);
    // Nothing here chooses a language, so the labels are expected in Chinese.
    EXPECT_EQ(options[index].label, lookupMessage("zh", provider.labelKey));

    run("setCurrentProvider", {{"value", provider.id}});
    run("setApiKeyInput", {{"value", keyOf(provider)}});
    run("saveCurrentApiKey");
    run("setAiModel", {{"value", modelOf(provider)}});
    // Only a provider without a host needs an address typed in; for the others the request must go
    // to the host in the table.
    if (provider.host.empty()) run("setAiBaseUrl", {{"value", rootOf(provider)}});
    EXPECT_EQ(outside_.credentials.secrets[std::string(provider.id)], keyOf(provider));
    const std::string entry = *outside_.store.read(kSettingsEntry).value_or(std::nullopt);
    EXPECT_NE(entry.find(R"("aiProvider":")" + std::string(provider.id) + '"'), std::string::npos)
        << entry;
    // The key belongs in the credential store alone, so the settings entry must not contain it.
    EXPECT_EQ(entry.find(keyOf(provider)), std::string::npos) << "the key stays out of " << entry;

    run("runAIDailyPlan");
    ASSERT_EQ(outside_.http.pendingCount(), 1u);
    const HttpRequest& request = outside_.http.nextRequest();
    EXPECT_EQ(request.url, rootOf(provider) + std::string(provider.chatPaths.front()));
    EXPECT_EQ(request.deadline, provider.deadline);
    EXPECT_NE(std::ranges::find(request.headers,
                                std::pair<std::string, std::string>{"Authorization",
                                                                    "Bearer " + keyOf(provider)}),
              request.headers.end());
    EXPECT_EQ(Json::parse(request.body)["model"], modelOf(provider));
    // Answering takes the request off the pending list, so the next provider's round again finds
    // exactly one.
    outside_.http.answer(HttpResponse{200, R"({"choices":[{"message":{"content":"plan"}}]})"});
  }
  const std::string last(providers().back().id);

  // Another start reads every key back, and the provider last chosen.
  vm_.reset();
  // The first view model is already destroyed, so what is read below must have been kept outside
  // it.
  start();
  EXPECT_EQ(vm_->aiProvider(), last);
  for (const Provider& provider : providers()) {
    SCOPED_TRACE(provider.id);
    run("setCurrentProvider", {{"value", provider.id}});
    EXPECT_EQ(vm_->apiKeyInput(), keyOf(provider));
    EXPECT_EQ(vm_->aiModel(), modelOf(provider));
  }

  // A backup carries every key, and reads back as it was written.
  run("exportPersistedData");
  ASSERT_EQ(outside_.downloads.files.size(), 1u);
  const std::string& backup = outside_.downloads.files.begin()->second;
  const auto restored = readBackup(backup, outside_.clock, outside_.random, providerIds());
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->settings.aiProvider, last);
  for (const Provider& provider : providers()) {
    EXPECT_EQ(restored->settings.aiKeys.of(provider.id), keyOf(provider)) << provider.id;
    EXPECT_EQ(restored->settings.aiModels.of(provider.id), modelOf(provider)) << provider.id;
    // The address typed in comes back with /v1 added. A provider with its own host has none
    // stored, so its entry reads as empty.
    EXPECT_EQ(restored->settings.aiBaseUrls.of(provider.id),
              provider.host.empty() ? rootOf(provider) + "/v1" : "")
        << provider.id;
  }
  // ordered_json keeps members in the order they were written; the plain json type would sort the
  // names and hide the order checked here.
  const Json parsed = Json::parse(backup);
  std::vector<std::string> keyNames;
  for (const auto& [name, key] : parsed["settings"]["aiKeys"].items()) keyNames.push_back(name);
  EXPECT_TRUE(std::ranges::equal(keyNames, providerIds())) << "in the table's order";
}

TEST_F(EveryProviderTest, AnIdNoProviderHasIsRefusedByThePage) {
  start();
  const std::string before = vm_->aiProvider();
  // The refused command must also leave the current provider as it was.
  EXPECT_FALSE(runCommand(*vm_, shell_, "setCurrentProvider", {{"value", "nobody"}}));
  EXPECT_EQ(vm_->aiProvider(), before);
  // An id missing from the table is shown as it stands, so the message can still be formed.
  EXPECT_EQ(Message("providerSwitched", {providerArgument("nobody")}).in("en"),
            "Switched to nobody.");
}

}  // namespace
}  // namespace tessellon

#include "platform/secret_service_credential_store.hpp"

#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "assistant/providers.hpp"
#include "platform/glib_scheduler.hpp"
#include "platform/icu_locale_services.hpp"
#include "platform/read_ahead_credential_store.hpp"
#include "support/fixed_clock.hpp"
#include "support/main_loop.hpp"
#include "support/memory_downloads.hpp"
#include "support/memory_key_value_store.hpp"
#include "support/private_session_bus.hpp"
#include "support/recording_file_manager.hpp"
#include "support/result_printer.hpp"
#include "support/scripted_http_client.hpp"
#include "workspace/workspace_persistence.hpp"

namespace tessellon {
namespace {

using namespace std::chrono_literals;

// True when a Secret Service answers on the session bus with an unlocked default collection,
// as under tests/unit/run_with_keyring.sh; anything else would need a person to answer a prompt.
bool secretServiceUsable() {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  SecretCollection* collection = service == nullptr ? nullptr
                                                    : secret_collection_for_alias_sync(
                                                          service, SECRET_COLLECTION_DEFAULT,
                                                          SECRET_COLLECTION_NONE, nullptr, &error);
  const bool usable = collection != nullptr && !secret_collection_get_locked(collection);
  g_clear_error(&error);
  if (collection != nullptr) g_object_unref(collection);
  if (service != nullptr) g_object_unref(service);
  return usable;
}

// Entries of this process only, so that runs on a developer's own keyring never meet.
class SecretServiceCredentialStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!secretServiceUsable()) GTEST_SKIP() << "no unlocked Secret Service on the session bus";
  }
  void TearDown() override {
    (void)store.remove(provider);
    (void)store.remove(other);
  }

  SecretServiceCredentialStore store{10s};
  const std::string provider = "test-" + std::to_string(::getpid());
  const std::string other = provider + "-other";
};

TEST_F(SecretServiceCredentialStoreTest, KeepsOneSecretPerProvider) {
  EXPECT_EQ(store.read(provider), std::nullopt);
  ASSERT_TRUE(store.write(provider, "sk-first"));
  ASSERT_TRUE(store.write(other, "密钥 with spaces "));
  EXPECT_EQ(store.read(provider), "sk-first");
  EXPECT_EQ(store.read(other), "密钥 with spaces ");

  ASSERT_TRUE(store.write(provider, "sk-second"));
  EXPECT_EQ(store.read(provider), "sk-second");
  EXPECT_TRUE(store.remove(provider));
  EXPECT_EQ(store.read(provider), std::nullopt);
  EXPECT_EQ(store.read(other), "密钥 with spaces ");
}

TEST_F(SecretServiceCredentialStoreTest, RemovingAnAbsentSecretSucceeds) {
  EXPECT_TRUE(store.remove(provider));
}

TEST_F(SecretServiceCredentialStoreTest, RefusesASecretItCannotKeepWhole) {
  EXPECT_FALSE(store.write(provider, std::string_view("a\0b", 3)));
  EXPECT_EQ(store.read(provider), std::nullopt);
}

// In a fresh process, because the session bus connection is made once and then kept.
TEST(SecretServiceCredentialStoreDeathTest, WithoutASessionBusReadsNothingAndFailsFast) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tessellon-test-bus", 1);
        unsetenv("DISPLAY");
        SecretServiceCredentialStore unreachable(20s);
        const auto start = std::chrono::steady_clock::now();
        const bool failed = !unreachable.read("openai") && !unreachable.write("openai", "k") &&
                            !unreachable.remove("openai");
        const bool fast = std::chrono::steady_clock::now() - start < 5s;
        std::exit(failed && fast ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// As in the desktop program: the first call of the process, which connects to the service, comes
// from a worker thread, and the interface thread goes on with the same connection.
TEST_F(SecretServiceCredentialStoreTest, ServesTheInterfaceThreadAfterAWorkerReadAhead) {
  ASSERT_TRUE(store.write(provider, "sk-first"));
  secret_service_disconnect();
  ReadAheadCredentialStore readAhead(store, {provider, other});

  EXPECT_EQ(readAhead.read(provider), "sk-first");
  EXPECT_EQ(readAhead.read(other), std::nullopt);
  ASSERT_TRUE(readAhead.write(other, "sk-other"));
  EXPECT_EQ(readAhead.read(other), "sk-other");
  EXPECT_TRUE(readAhead.remove(provider));
  EXPECT_EQ(readAhead.read(provider), std::nullopt);
}

// A key saved while no keyring runs, then a keyring starting on the session bus: the key is
// stored without another save, and a fresh connection, as after a restart, finds it. Returns a
// process exit status and says on standard error what went wrong.
int keyStoredOnceTheKeyringStarts() {
  testing::PrivateSessionBus bus;
  if (bus.address().empty()) return std::fputs("no private bus\n", stderr), 1;
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  unsetenv("DISPLAY");

  testing::MainContextOwner context;
  testing::MemoryKeyValueStore store;
  testing::FixedClock clock{1'765'627'629'000};
  testing::FixedRandom random;
  GlibScheduler scheduler;
  IcuLocaleServices locale;
  testing::ScriptedHttpClient http;
  testing::MemoryDownloads downloads;
  testing::RecordingFileManager fileManager;
  const ProviderEndpoints endpoints;
  {
    SecretServiceCredentialStore keyring(10s);
    ReadAheadCredentialStore credentials(keyring, {"openai", "deepseek"});
    Settings settings;
    settings.aiKeys.set("openai", "sk-waited");
    int failures = 0;
    WorkspacePersistence persistence(
        {store, credentials, clock, random, scheduler, locale, http, downloads, endpoints, fileManager},
        [&failures](const StoreNotice&) { ++failures; });
    persistence.load();
    if (persistence.saveSettings(settings)) return std::fputs("saved without keyring\n", stderr), 1;
    const int writesBefore = store.writes;

    if (!bus.startKeyring()) return std::fputs("no keyring started\n", stderr), 1;
    // Storing the key writes the settings entry too.
    if (!testing::runMainLoopUntil([&] { return store.writes > writesBefore; }, 20s)) {
      return std::fputs("nothing was saved once the keyring ran\n", stderr), 1;
    }
    if (failures != 1) return std::fputs("the retry failed\n", stderr), 1;
  }
  secret_service_disconnect();
  SecretServiceCredentialStore restarted(10s);
  const Settings loaded = SettingsStorage(store, restarted, providerIds()).load().settings;
  if (loaded.aiKeys.of("openai") != "sk-waited") return std::fputs("the key is gone\n", stderr), 1;
  return 0;
}

// In a fresh process with a bus of its own, because the session bus connection is made once.
TEST(SecretServiceCredentialStoreDeathTest, AKeySavedWithoutAKeyringIsStoredWhenOneStarts) {
  if (!testing::PrivateSessionBus::available()) GTEST_SKIP() << "no dbus-daemon or keyring";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(keyStoredOnceTheKeyringStarts()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tessellon

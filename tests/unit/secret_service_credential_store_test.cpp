#include "platform/secret_service_credential_store.hpp"

#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "assistant/providers.hpp"
#include "platform/glib_handles.hpp"
#include "platform/glib_scheduler.hpp"
#include "platform/icu_locale_services.hpp"
#include "platform/read_ahead_credential_store.hpp"
#include "support/fixed_clock.hpp"
#include "support/main_loop.hpp"
#include "support/memory_downloads.hpp"
#include "support/memory_snapshot_folder.hpp"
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
  GlibScheduler scheduler;
  ReadAheadCredentialStore readAhead(store, scheduler, {provider, other});

  EXPECT_EQ(readAhead.read(provider), "sk-first");
  EXPECT_EQ(readAhead.read(other), std::nullopt);
  ASSERT_TRUE(readAhead.write(other, "sk-other"));
  EXPECT_EQ(readAhead.read(other), "sk-other");
  EXPECT_TRUE(readAhead.remove(provider));
  EXPECT_EQ(readAhead.read(provider), std::nullopt);
}

// A Secret Service that owns its name and takes every call, and never answers one: each call
// ends at its time limit with the store's own words. Returns a process exit status and says on
// standard error what went wrong.
int hungServiceTimesOut() {
  testing::PrivateSessionBus bus;
  if (bus.address().empty()) return std::fputs("no private bus\n", stderr), 1;
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  unsetenv("DISPLAY");
  const GObjectOwner<GDBusConnection> service(g_dbus_connection_new_for_address_sync(
      bus.address().c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr));
  if (!service) return std::fputs("no connection for the service\n", stderr), 1;
  g_dbus_connection_add_filter(
      service.get(),
      [](GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) noexcept {
        if (!incoming ||
            g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
          return message;
        }
        const GObjectOwner<GDBusMessage> unanswered(message);
        return static_cast<GDBusMessage*>(nullptr);
      },
      nullptr, nullptr);
  const Owner<GVariant, g_variant_unref> owned(g_dbus_connection_call_sync(
      service.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 0U), nullptr,
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
  if (!owned) return std::fputs("the service's name was not had\n", stderr), 1;

  SecretServiceCredentialStore store(300ms);
  const auto start = std::chrono::steady_clock::now();
  const auto read = store.read("openai");
  const auto written = store.write("openai", "sk-new");
  const auto taken = std::chrono::steady_clock::now() - start;
  if (read || read.error().message != "the keyring could not be read") {
    return std::fputs("the read did not fail as a timeout\n", stderr), 1;
  }
  if (written || written.error().message != "the keyring did not take the key") {
    return std::fputs("the write did not fail as a timeout\n", stderr), 1;
  }
  if (taken < 500ms || taken > 10s) return std::fputs("not ended by the time limit\n", stderr), 1;
  return 0;
}

TEST(SecretServiceCredentialStoreDeathTest, AServiceThatNeverAnswersIsGivenUpAtTheTimeLimit) {
  if (!testing::PrivateSessionBus::available()) GTEST_SKIP() << "no dbus-daemon or keyring";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(hungServiceTimesOut()), ::testing::ExitedWithCode(0), "");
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
  testing::MemorySnapshotFolder snapshots;
  const ProviderEndpoints endpoints;
  {
    SecretServiceCredentialStore keyring(10s);
    ReadAheadCredentialStore credentials(keyring, scheduler, {"openai", "deepseek"});
    Settings settings;
    settings.aiKeys.set("openai", "sk-waited");
    int failures = 0;
    WorkspacePersistence persistence(
        {store, credentials, clock, random, scheduler, locale, http, downloads, endpoints, fileManager,
         snapshots},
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

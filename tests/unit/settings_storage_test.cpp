/*
 * Exercises loading and saving of settings against in-memory stands for the key-value store, the
 * credential store and the clock. Each test seeds the two stores directly, runs load or save, then
 * checks both the returned settings and what the stores hold afterwards. Loading can itself write:
 * keys found in plain text move to the credential store, and the plain copies go once it holds
 * them. Saving works against the keys known from the earlier load or save, so the order of calls
 * within a test matters. A second SettingsStorage over the same stores plays the next program
 * start.
 */
#include "records/settings_storage.hpp"

#include <gtest/gtest.h>

#include "assistant/providers.hpp"
#include "records/store_keys.hpp"
#include "support/fake_credential_store.hpp"
#include "support/fixed_clock.hpp"
#include "support/memory_key_value_store.hpp"

namespace tessellon {
namespace {

// The exact text a save of the defaults must produce, so field order and the absence of optional
// fields are part of what is compared.
constexpr const char* kDefaultEntry = R"({"language":"zh","aiProvider":"openai"})";
const Settings kDefaults{.aiProvider = "openai"};

class SettingsStorageTest : public ::testing::Test {
 protected:
  // Writes straight into the map, so no store method runs and seeding works even while the store
  // is marked unreachable. An existing entry is replaced, which lets the loops reuse one key.
  void stored(std::string_view key, std::string_view text) {
    store.entries.insert_or_assign(std::string(key), std::string(text));
  }
  std::string entry(std::string_view key) {
    // The read result is an optional within an optional. Both an empty outer and an empty inner
    // value end as "<absent>", so this helper cannot tell a failed read from a missing entry.
    return store.read(key).value_or(std::nullopt).value_or("<absent>");
  }

  testing::MemoryKeyValueStore store;
  testing::FakeCredentialStore credentials;
  testing::FixedClock clock{1'709'681'400'123};
  // Must stay the last member: members are built in declaration order, and this one is constructed
  // from the three above.
  SettingsStorage storage{store, credentials, providerIds(), clock};
};

TEST_F(SettingsStorageTest, NothingStoredGivesTheDefaults) {
  const LoadedSettings loaded = storage.load();
  EXPECT_EQ(loaded.settings, kDefaults);
  EXPECT_FALSE(loaded.unreadable);
  // Loading with nothing stored must not write the defaults back; only the save below creates the
  // entry.
  EXPECT_TRUE(store.entries.empty());
  ASSERT_TRUE(storage.save(loaded.settings));
  EXPECT_EQ(entry(kSettingsEntry), kDefaultEntry);
  EXPECT_TRUE(credentials.secrets.empty());
}

// Matching is case-sensitive and does not trim: "EN" and " en" both fall back to "zh". A value of
// the wrong type falls back on its own. Valid JSON that is not an object, such as 7, gives the
// defaults but does not count as unreadable, unlike null in a later test.
TEST_F(SettingsStorageTest, OnlyTheExactWordsChooseLanguageAndProvider) {
  const struct {
    const char* text;
    const char* language;
    const char* provider;
  } cases[] = {
      {R"({"language":"en","aiProvider":"deepseek"})", "en", "deepseek"},
      {R"({"language":"EN","aiProvider":"DeepSeek"})", "zh", "openai"},
      {R"({"language":" en","aiProvider":["deepseek"]})", "zh", "openai"},
      {R"(["en"])", "zh", "openai"},
      {R"(7)", "zh", "openai"},
  };
  for (const auto& c : cases) {
    stored(kSettingsEntry, c.text);
    const LoadedSettings loaded = storage.load();
    EXPECT_EQ(loaded.settings.language, c.language) << c.text;
    EXPECT_EQ(loaded.settings.aiProvider, c.provider) << c.text;
    EXPECT_FALSE(loaded.unreadable) << c.text;
  }
}

// Only the JSON value true counts; the text "true" and the number 1 read as false. On saving,
// false is expressed by leaving the field out.
TEST_F(SettingsStorageTest, TheCollapsedAssistantIsRememberedOnlyWhenSet) {
  const struct {
    const char* text;
    bool collapsed;
  } cases[] = {
      {R"({"language":"en","aiProvider":"openai"})", false},
      {R"({"language":"en","aiProvider":"openai","assistantCollapsed":true})", true},
      {R"({"language":"en","aiProvider":"openai","assistantCollapsed":"true"})", false},
      {R"({"language":"en","aiProvider":"openai","assistantCollapsed":1})", false},
  };
  for (const auto& c : cases) {
    stored(kSettingsEntry, c.text);
    EXPECT_EQ(storage.load().settings.assistantCollapsed, c.collapsed) << c.text;
  }
  Settings settings{.language = "en", .assistantCollapsed = true};
  ASSERT_TRUE(storage.save(settings));
  EXPECT_EQ(entry(kSettingsEntry),
            R"({"language":"en","aiProvider":"openai","assistantCollapsed":true})");
  settings.assistantCollapsed = false;
  ASSERT_TRUE(storage.save(settings));
  EXPECT_EQ(entry(kSettingsEntry), R"({"language":"en","aiProvider":"openai"})");
}

TEST_F(SettingsStorageTest, TheLegacyKeyMovesToTheCredentialStore) {
  stored(kLegacyKeyEntry, "sk-legacy");
  EXPECT_EQ(storage.load().settings.aiKeys, (ApiKeys{{"openai", "sk-legacy"}, {"deepseek", ""}}));
  EXPECT_EQ(credentials.secrets["openai"], "sk-legacy");
  EXPECT_EQ(entry(kLegacyKeyEntry), "<absent>");

  // The legacy entry is gone by now, so this key can only come from the credential store.
  SettingsStorage nextStart(store, credentials, providerIds(), clock);
  EXPECT_EQ(nextStart.load().settings.aiKeys.of("openai"), "sk-legacy");
}

// A key in the settings entry beats the legacy one: openai ends as "sk-o", and "sk-legacy" is
// deleted without being used. The load itself rewrites the entry without aiKeys.
TEST_F(SettingsStorageTest, PlainKeysOfTheSettingsEntryMoveAndTheEntryLosesThem) {
  stored(
      kSettingsEntry,
      R"({"language":"en","aiProvider":"deepseek","aiKeys":{"openai":"sk-o","deepseek":"sk-d"}})");
  stored(kLegacyKeyEntry, "sk-legacy");
  const Settings settings = storage.load().settings;
  EXPECT_EQ(settings.aiKeys, (ApiKeys{{"openai", "sk-o"}, {"deepseek", "sk-d"}}));
  EXPECT_EQ(credentials.secrets,
            (decltype(credentials.secrets){{"deepseek", "sk-d"}, {"openai", "sk-o"}}));
  EXPECT_EQ(entry(kSettingsEntry), R"({"language":"en","aiProvider":"deepseek"})");
  EXPECT_EQ(entry(kLegacyKeyEntry), "<absent>");
}

TEST_F(SettingsStorageTest, KeysInTheCredentialStoreWinOverPlainCopies) {
  credentials.secrets["openai"] = "sk-held";
  stored(kSettingsEntry, R"({"aiKeys":{"openai":"sk-plain","deepseek":""}})");
  EXPECT_EQ(storage.load().settings.aiKeys.of("openai"), "sk-held");
  // The held key is not written again, yet the plain copy is still dropped from the entry, which
  // is rewritten with the default language and provider filled in.
  EXPECT_EQ(credentials.writes, 0);
  EXPECT_EQ(entry(kSettingsEntry), kDefaultEntry);
}

// Both "" and the number 5 count as no key. The legacy key fills in for openai only, so deepseek
// stays empty.
TEST_F(SettingsStorageTest, AnEmptyOrNonTextPlainKeyFallsBackToTheLegacyKey) {
  stored(kSettingsEntry, R"({"aiKeys":{"openai":"","deepseek":5}})");
  stored(kLegacyKeyEntry, "sk-legacy");
  EXPECT_EQ(storage.load().settings.aiKeys, (ApiKeys{{"openai", "sk-legacy"}, {"deepseek", ""}}));
}

TEST_F(SettingsStorageTest, AnUnreadableEntryIsLeftAloneUntilAChange) {
  for (const char* text : {"{oops", "null"}) {
    stored(kSettingsEntry, text);
    stored(kLegacyKeyEntry, "sk-legacy");
    credentials.secrets["deepseek"] = "sk-d";
    const LoadedSettings loaded = storage.load();
    // While the entry is unreadable, load changes neither plain entry, but keys already in the
    // credential store are still returned.
    EXPECT_TRUE(loaded.unreadable);
    EXPECT_EQ(loaded.settings,
              (Settings{.aiProvider = "openai", .aiKeys = {{"deepseek", "sk-d"}}}));
    EXPECT_EQ(entry(kSettingsEntry), text);
    EXPECT_EQ(entry(kLegacyKeyEntry), "sk-legacy") << "its key was never moved";
  }

  // Built fresh rather than from the loaded settings, so its deepseek key is empty where the load
  // gave "sk-d". The save takes that as a removal.
  Settings changed;
  changed.language = "en";
  ASSERT_TRUE(storage.save(changed));
  // The unreadable text is kept under a name ending in the clock's milliseconds before the entry
  // is replaced. It is "null" because that was the loop's last text.
  EXPECT_EQ(entry("tallyforge_mvvm_settings_v1.unreadable.1709681400123"), "null");
  EXPECT_EQ(entry(kSettingsEntry), R"({"language":"en","aiProvider":"openai"})");
  EXPECT_EQ(credentials.secrets.count("deepseek"), 0u) << "the key was cleared by this save";
  EXPECT_EQ(entry(kLegacyKeyEntry), "sk-legacy");

  // Now that the entry is readable, the next start moves the legacy key.
  SettingsStorage nextStart(store, credentials, providerIds(), clock);
  EXPECT_EQ(nextStart.load().settings.aiKeys.of("openai"), "sk-legacy");
  EXPECT_EQ(credentials.secrets["openai"], "sk-legacy");
  EXPECT_EQ(entry(kLegacyKeyEntry), "<absent>");
}

// Even with an unreadable entry, the legacy key is deleted once the credential store holds an
// openai key, whether from a save or from before the load.
TEST_F(SettingsStorageTest, AnUnusedLegacyKeyGoesOnceTheCredentialStoreHoldsAnOpenAiKey) {
  stored(kSettingsEntry, "{oops");
  stored(kLegacyKeyEntry, "sk-legacy");
  Settings settings = storage.load().settings;
  settings.aiKeys.set("openai", "sk-new");
  ASSERT_TRUE(storage.save(settings));
  EXPECT_EQ(credentials.secrets["openai"], "sk-new");
  EXPECT_EQ(entry(kLegacyKeyEntry), "<absent>") << "superseded by the key the user saved";

  credentials.secrets["openai"] = "sk-held";
  // The save above made the entry readable, so it has to be broken again for the second case.
  stored(kSettingsEntry, "{oops");
  stored(kLegacyKeyEntry, "sk-legacy");
  SettingsStorage nextStart(store, credentials, providerIds(), clock);
  EXPECT_EQ(nextStart.load().settings.aiKeys.of("openai"), "sk-held");
  EXPECT_EQ(entry(kLegacyKeyEntry), "<absent>") << "superseded by the key already held";
}

TEST_F(SettingsStorageTest, SavesOnlyTheKeysThatChanged) {
  credentials.secrets["openai"] = "sk-1";
  Settings settings = storage.load().settings;

  settings.language = "en";
  ASSERT_TRUE(storage.save(settings));
  // The counters show that unchanged keys are not sent again; the key seeded above went directly
  // into the map and is not counted.
  EXPECT_EQ(credentials.writes, 0);
  EXPECT_EQ(credentials.removals, 0);

  settings.aiKeys.set("deepseek", " sk-2 ");
  ASSERT_TRUE(storage.save(settings));
  EXPECT_EQ(credentials.writes, 1);
  EXPECT_EQ(credentials.secrets["deepseek"], " sk-2 ") << "stored as given";

  // An empty key means removal from the credential store, not storing an empty text.
  settings.aiKeys.set("openai", "");
  ASSERT_TRUE(storage.save(settings));
  EXPECT_EQ(credentials.secrets.count("openai"), 0u);
  EXPECT_EQ(entry(kSettingsEntry), R"({"language":"en","aiProvider":"openai"})");
}

TEST_F(SettingsStorageTest, PlainKeysStayWhileTheCredentialStoreRefusesThem) {
  const std::string withKeys =
      R"({"language":"en","aiProvider":"openai","aiKeys":{"openai":"","deepseek":"sk-d"}})";
  stored(kSettingsEntry, withKeys);
  stored(kLegacyKeyEntry, "sk-legacy");
  credentials.failWrites = true;

  const Settings loaded = storage.load().settings;
  // A refused move does not lose keys for the session: openai falls back to the legacy entry and
  // deepseek comes from the settings entry.
  EXPECT_EQ(loaded.aiKeys, (ApiKeys{{"openai", "sk-legacy"}, {"deepseek", "sk-d"}}));
  EXPECT_EQ(entry(kSettingsEntry), withKeys);
  EXPECT_EQ(entry(kLegacyKeyEntry), "sk-legacy");

  // A change of language must not drop the copies the credential store does not hold.
  Settings changed = loaded;
  changed.language = "zh";
  // The result is false because the keys are still not held, yet the language change is written.
  // The openai copy stays empty in the entry, since the legacy entry still carries that key.
  EXPECT_FALSE(storage.save(changed));
  EXPECT_EQ(entry(kSettingsEntry), R"({"language":"zh","aiProvider":"openai",)"
                                   R"("aiKeys":{"openai":"","deepseek":"sk-d","custom":""}})");
  EXPECT_EQ(entry(kLegacyKeyEntry), "sk-legacy");
  EXPECT_TRUE(storage.keysPending(changed));

  // Once it accepts them, the plain copies go.
  credentials.failWrites = false;
  // Saving the very same settings again retries the pending keys, and only then are the plain
  // copies removed.
  ASSERT_TRUE(storage.save(changed));
  EXPECT_FALSE(storage.keysPending(changed));
  EXPECT_EQ(credentials.secrets["openai"], "sk-legacy");
  EXPECT_EQ(credentials.secrets["deepseek"], "sk-d");
  EXPECT_EQ(entry(kSettingsEntry), kDefaultEntry);
  EXPECT_EQ(entry(kLegacyKeyEntry), "<absent>");
}

TEST_F(SettingsStorageTest, ChosenModelsAndBaseUrlsAreStoredOnlyWhenSet) {
  Settings settings = storage.load().settings;
  settings.aiProvider = "custom";
  settings.aiModels = {{"custom", "qwen3:0.6b"}, {"openai", "gpt-4o"}};
  settings.aiBaseUrls = {{"custom", "http://localhost:11434/v1"}};
  ASSERT_TRUE(storage.save(settings));
  // Here openai precedes custom although the settings list them the other way round, so the
  // written order does not follow insertion.
  EXPECT_EQ(entry(kSettingsEntry),
            R"({"language":"zh","aiProvider":"custom","aiModels":{"openai":"gpt-4o",)"
            R"("custom":"qwen3:0.6b"},"aiBaseUrls":{"custom":"http://localhost:11434/v1"}})");
  SettingsStorage nextStart(store, credentials, providerIds(), clock);
  EXPECT_EQ(nextStart.load().settings, settings);
  EXPECT_TRUE(credentials.secrets.empty()) << "nothing of them is a key";

  settings.aiModels = {};
  settings.aiBaseUrls = {};
  ASSERT_TRUE(storage.save(settings));
  EXPECT_EQ(entry(kSettingsEntry), R"({"language":"zh","aiProvider":"custom"})");

  // Only a provider's non-empty text is read.
  stored(kSettingsEntry,
         R"({"aiModels":{"nobody":"x","openai":7,"deepseek":""},"aiBaseUrls":["http://h"]})");
  EXPECT_EQ(SettingsStorage(store, credentials, providerIds(), clock).load().settings, kDefaults);
}

TEST_F(SettingsStorageTest, UnreachableStoresGiveDefaultsAndFailedSaves) {
  credentials.unreachable = true;
  store.unreachable = true;
  stored(kLegacyKeyEntry, "sk-legacy");
  EXPECT_EQ(storage.load().settings, kDefaults);
  Settings settings;
  settings.aiKeys.set("openai", "sk-new");
  EXPECT_FALSE(storage.save(settings));
  // The failed key stays pending, which is what makes the later save send it although its value
  // has not changed since.
  EXPECT_TRUE(storage.keysPending(settings));

  store.unreachable = false;
  credentials.unreachable = false;
  settings.language = "en";
  ASSERT_TRUE(storage.save(settings)) << "a later save retries the key";
  EXPECT_EQ(credentials.secrets["openai"], "sk-new");
  EXPECT_FALSE(storage.keysPending(settings));
}

}  // namespace
}  // namespace tessellon

#pragma once

#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/credential_store.hpp"
#include "platform/key_value_store.hpp"
#include "records/json_text.hpp"
#include "records/provider_texts.hpp"

namespace tessellon {

struct Settings {
  std::string language = "zh";
  std::string aiProvider{};  // a provider's id: the first provider's once loaded without one
  ApiKeys aiKeys{};
  // Stored only when set, so entries and backups without it read as an open panel.
  bool assistantCollapsed = false;
  // Each stored only when any: the model chosen for a provider (none: the provider's own), and
  // the base URL of a provider that has no host of its own.
  ProviderTexts aiModels{};
  ProviderTexts aiBaseUrls{};

  bool operator==(const Settings&) const = default;
};

struct LoadedSettings {
  Settings settings;
  bool unreadable = false;
};

// The members of the settings entry and of a backup's settings that hold a text per provider,
// besides the keys.
struct ProviderTextsMember {
  std::string_view name;
  ProviderTexts Settings::*texts;
};
inline constexpr ProviderTextsMember kProviderTextsMembers[] = {
    {"aiModels", &Settings::aiModels},
    {"aiBaseUrls", &Settings::aiBaseUrls},
};

// The texts of `providers` in the object, each a non-empty text, in their order.
ProviderTexts providerTextsIn(const Json* object, ProviderIds providers);
// An object of the providers' texts in their order; only those set when `everyProvider` is false.
Json providerTextsJson(const ProviderTexts& texts, ProviderIds providers, bool everyProvider);

// The settings entry holds the language and provider; the API keys live in the credential
// store. Loading moves plain keys of earlier versions there. Remembers the keys last written or
// loaded so that a save writes only the keys that changed.
class SettingsStorage {
 public:
  SettingsStorage(KeyValueStore& store, CredentialStore& credentials, ProviderIds providers);
  SettingsStorage(KeyValueStore& store, CredentialStore& credentials, ProviderIds providers,
                  const Clock& clock);

  LoadedSettings load();
  // Every write is attempted; the error is the first that failed.
  Result<void> save(const Settings& settings);
  // Whether saving `settings` would still have a key to put in the credential store: one that
  // an earlier save could not write there, or a plain copy of an earlier version.
  bool keysPending(const Settings& settings) const;

 private:
  bool keyPending(const Settings& settings, std::string_view provider) const;

  // Plain keys of earlier versions that the credential store could not take yet: they stay in
  // the settings entry's `aiKeys` or in the legacy key entry until it does.
  struct PlainCopies {
    ApiKeys inEntry;
    bool inLegacyEntry = false;  // the first provider's key

    bool any() const;
    bool holds(std::string_view provider, ProviderIds providers) const;
    void forget(std::string_view provider, ProviderIds providers);
  };

  Result<void> writeEntry(const Settings& settings);
  Result<void> removeLegacyEntry();

  KeyValueStore& store_;
  CredentialStore& credentials_;
  ProviderIds providers_;
  const Clock& clock_;
  ApiKeys lastKeys_;
  PlainCopies plainCopies_;
  bool legacyEntryToRemove_ = false;
  bool legacyKeyUnmoved_ = false;
  bool unreadable_ = false;
};

}  // namespace tessellon

/*
 * Loads and saves settings across two stores: a JSON entry for preferences and the credential
 * store for API keys. Loading parses the entry, lets a key held in the credential store win over a
 * plain one, and tries to move the remaining plain keys across. Copies that could not be moved are
 * recorded in plainCopies_, which keeps them stored and makes the next save try again. Call load()
 * before save(), because saving compares keys with lastKeys_ and sets an unreadable entry aside
 * only if loading marked it so.
 */
#include "records/settings_storage.hpp"

#include <algorithm>

#include "platform/system_clock.hpp"
#include "records/coercion.hpp"
#include "records/json_text.hpp"
#include "records/known_provider.hpp"
#include "records/store_keys.hpp"
#include "records/unreadable_entry.hpp"

namespace tessellon {
namespace {

// SettingsStorage keeps its clock by reference, so the default one needs static lifetime.
const SystemClock kSystemClock{};

bool isText(const Json* member, std::string_view text) {
  return member != nullptr && member->is_string() && member->get_ref<const std::string&>() == text;
}

// The store's view of the settings, before the credential store has a say.
struct StoredSettings {
  Settings settings;  // without keys
  ApiKeys plainKeys;
  bool firstFromLegacy = false;  // the first provider's plain key is the legacy key entry's text
  bool entryCarriesKeys = false;
  bool legacyEntryPresent = false;
  bool legacyKeyIgnored = false;  // the entry is unreadable, so the legacy key was not used
  bool unreadable = false;
};

// The provider the member names, or the first one.
std::string_view providerNamed(const Json* member, ProviderIds providers) {
  const bool text = member != nullptr && member->is_string();
  return knownProvider(text ? member->get_ref<const std::string&>() : std::string_view(),
                       providers);
}

// Only reads; the flags tell load() what it may later rewrite or delete. The first provider's
// plain key comes from the settings entry if that has one, otherwise from the legacy key entry.
StoredSettings readStoredSettings(KeyValueStore& store, ProviderIds providers) {
  StoredSettings stored;
  stored.settings.aiProvider = providers.front();
  const auto legacyText = readOrNothing(store, kLegacyKeyEntry);
  const std::string legacyKey = legacyText.value_or("");
  // A failed read counts as absent too, so load() will not try to delete that entry.
  stored.legacyEntryPresent = legacyText.has_value();

  const auto entry = readOrNothing(store, kSettingsEntry);
  if (!entry || entry->empty()) {
    stored.plainKeys.set(providers.front(), legacyKey);
    stored.firstFromLegacy = true;
    return stored;
  }
  const auto value = parseJson(*entry);
  // A bare JSON null parses but holds no settings, so it counts as unreadable.
  if (!value || value->is_null()) {
    stored.unreadable = true;  // no plain keys: the legacy key entry is not used either
    stored.legacyKeyIgnored = !legacyKey.empty();
    return stored;
  }
  if (isText(findMember(*value, "language"), "en")) stored.settings.language = "en";
  stored.settings.aiProvider = providerNamed(findMember(*value, "aiProvider"), providers);
  if (const Json* collapsed = findMember(*value, "assistantCollapsed")) {
    // The type is checked first because get<bool> throws on any other; such a member reads as an
    // open panel.
    stored.settings.assistantCollapsed = collapsed->is_boolean() && collapsed->get<bool>();
  }
  for (const auto& [name, texts] : kProviderTextsMembers) {
    stored.settings.*texts = providerTextsIn(findMember(*value, name), providers);
  }
  const Json* keys = findMember(*value, "aiKeys");
  stored.entryCarriesKeys = keys != nullptr;
  stored.plainKeys = providerTextsIn(keys, providers);
  const std::string_view first = providers.front();
  stored.firstFromLegacy = stored.plainKeys.of(first).empty();
  if (stored.firstFromLegacy) stored.plainKeys.set(first, legacyKey);
  return stored;
}

}  // namespace

ProviderTexts providerTextsIn(const Json* object, ProviderIds providers) {
  ProviderTexts texts;
  if (object == nullptr) return texts;
  for (std::string_view provider : providers) {
    if (const std::string* text = nonEmptyText(findMember(*object, provider))) {
      texts.set(provider, *text);
    }
  }
  return texts;
}

Json providerTextsJson(const ProviderTexts& texts, ProviderIds providers, bool everyProvider) {
  Json object = Json::object();
  for (std::string_view provider : providers) {
    const std::string& text = texts.of(provider);
    if (everyProvider || !text.empty()) object[std::string(provider)] = text;
  }
  return object;
}

bool SettingsStorage::PlainCopies::any() const { return inLegacyEntry || !inEntry.empty(); }

bool SettingsStorage::PlainCopies::holds(std::string_view provider, ProviderIds providers) const {
  return !inEntry.of(provider).empty() || (provider == providers.front() && inLegacyEntry);
}

void SettingsStorage::PlainCopies::forget(std::string_view provider, ProviderIds providers) {
  inEntry.set(provider, {});
  if (provider == providers.front()) inLegacyEntry = false;
}

SettingsStorage::SettingsStorage(KeyValueStore& store, CredentialStore& credentials,
                                 ProviderIds providers)
    : SettingsStorage(store, credentials, providers, kSystemClock) {}

// The stores and the clock are held by reference and must outlive this object. At least one
// provider is needed, since loading takes the first as the default.
SettingsStorage::SettingsStorage(KeyValueStore& store, CredentialStore& credentials,
                                 ProviderIds providers, const Clock& clock)
    : store_(store), credentials_(credentials), providers_(providers), clock_(clock) {}

LoadedSettings SettingsStorage::load() {
  const StoredSettings stored = readStoredSettings(store_, providers_);
  LoadedSettings loaded{.settings = stored.settings, .unreadable = stored.unreadable};
  Settings& settings = loaded.settings;
  unreadable_ = stored.unreadable;
  legacyEntryToRemove_ = stored.legacyEntryPresent;
  const ApiKeys& plain = stored.plainKeys;

  plainCopies_ = {};
  for (std::string_view id : providers_) {
    const auto held = credentials_.read(id);
    // A failed read, an absent key and an empty key all fall back to the plain key.
    if (held && *held && !(*held)->empty()) {
      settings.aiKeys.set(id, **held);
      continue;
    }
    const std::string& plainKey = plain.of(id);
    settings.aiKeys.set(id, plainKey);
    // If the write fails, the place the key came from is recorded below, so that this copy is kept
    // until a save succeeds.
    if (plainKey.empty() || credentials_.write(id, plainKey)) continue;
    if (id == providers_.front() && stored.firstFromLegacy) {
      plainCopies_.inLegacyEntry = true;
    } else {
      plainCopies_.inEntry.set(id, plainKey);
    }
  }
  // Keys that failed to move are included, so keyPending() finds them through plainCopies_ and not
  // by a difference.
  lastKeys_ = settings.aiKeys;
  // An unused legacy key may go only once a key of the first provider in the credential store
  // supersedes it; until then the next readable start moves it there.
  legacyKeyUnmoved_ = stored.legacyKeyIgnored && settings.aiKeys.of(providers_.front()).empty();

  // Plain copies go only once the credential store holds every key.
  if (!plainCopies_.any()) {
    // A failure here is retried by the next save.
    if (stored.entryCarriesKeys) (void)writeEntry(settings);
    (void)removeLegacyEntry();
  }
  return loaded;
}

Result<void> SettingsStorage::save(const Settings& settings) {
  // Setting the old text aside comes first and its failure ends the save; otherwise writeEntry()
  // would overwrite text that has no copy.
  if (unreadable_) {
    if (auto setAside = setAsideEntry(store_, kSettingsEntry, clock_); !setAside) {
      return setAside.error();
    }
    unreadable_ = false;
  }
  // Every part is attempted; the first failure is the one reported.
  Result<void> result;
  const auto keep = [&result](Result<void> step) {
    if (result && !step) result = std::move(step);
  };
  for (std::string_view id : providers_) {
    if (!keyPending(settings, id)) continue;
    const std::string& wanted = settings.aiKeys.of(id);
    auto written = wanted.empty() ? credentials_.remove(id) : credentials_.write(id, wanted);
    if (!written) {
      // lastKeys_ and plainCopies_ stay as they were, so keysPending() still reports this key and
      // the next save tries again.
      keep(std::move(written));
      continue;
    }
    lastKeys_.set(id, wanted);
    plainCopies_.forget(id, providers_);
    // Clearing the key does not supersede an unused legacy key; only a non-empty one lets that
    // entry go.
    if (id == providers_.front() && !wanted.empty()) legacyKeyUnmoved_ = false;
  }
  // Written after the keys, so that copies just moved drop out of `aiKeys` while those still
  // pending stay in it.
  keep(writeEntry(settings));
  if (!plainCopies_.any()) keep(removeLegacyEntry());
  return result;
}

bool SettingsStorage::keysPending(const Settings& settings) const {
  return std::ranges::any_of(providers_,
                             [&](std::string_view id) { return keyPending(settings, id); });
}

bool SettingsStorage::keyPending(const Settings& settings, std::string_view provider) const {
  // The second test catches a key loaded from a plain copy: it equals lastKeys_ but still has to
  // be moved.
  return settings.aiKeys.of(provider) != lastKeys_.of(provider) ||
         plainCopies_.holds(provider, providers_);
}

Result<void> SettingsStorage::writeEntry(const Settings& settings) {
  Json entry = Json::object();
  entry["language"] = settings.language;
  entry["aiProvider"] = knownProvider(settings.aiProvider, providers_);
  if (settings.assistantCollapsed) entry["assistantCollapsed"] = true;
  for (const auto& [name, texts] : kProviderTextsMembers) {
    const ProviderTexts& set = settings.*texts;
    if (!set.empty()) entry[std::string(name)] = providerTextsJson(set, providers_, false);
  }
  const ApiKeys& plain = plainCopies_.inEntry;
  // Every provider is named: with A and B known and only B pending this gives {"A":"","B":"key"},
  // and providerTextsIn() skips the empty text when reading it back.
  if (!plain.empty()) entry["aiKeys"] = providerTextsJson(plain, providers_, true);
  return store_.write(kSettingsEntry, dumpCompact(entry));
}

Result<void> SettingsStorage::removeLegacyEntry() {
  // A legacy key left unused beside an unreadable entry has to stay until a stored key replaces
  // it. The first flag falls only after a successful delete, so a later save can retry.
  if (!legacyEntryToRemove_ || legacyKeyUnmoved_) return {};
  if (auto removed = store_.remove(kLegacyKeyEntry); !removed) return removed;
  legacyEntryToRemove_ = false;
  return {};
}

}  // namespace tessellon

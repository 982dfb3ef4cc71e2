#include "records/settings_storage.hpp"

#include "platform/system_clock.hpp"
#include "records/coercion.hpp"
#include "records/json_text.hpp"
#include "records/store_keys.hpp"
#include "records/unreadable_entry.hpp"

namespace tessellon {
namespace {

const SystemClock kSystemClock{};

bool isText(const Json* member, std::string_view text) {
  return member != nullptr && member->is_string() && member->get_ref<const std::string&>() == text;
}

// The store's view of the settings, before the credential store has a say.
struct StoredSettings {
  Settings settings;  // without keys
  ApiKeys plainKeys;
  bool openaiFromLegacy = false;  // the "openai" plain key is the legacy key entry's text
  bool entryCarriesKeys = false;
  bool legacyEntryPresent = false;
  bool legacyKeyIgnored = false;  // the entry is unreadable, so the legacy key was not used
  bool unreadable = false;
};

StoredSettings readStoredSettings(KeyValueStore& store) {
  StoredSettings stored;
  const auto legacyText = readOrNothing(store, kLegacyKeyEntry);
  const std::string legacyKey = legacyText.value_or("");
  stored.legacyEntryPresent = legacyText.has_value();

  const auto entry = readOrNothing(store, kSettingsEntry);
  if (!entry || entry->empty()) {
    stored.plainKeys.openai = legacyKey;
    stored.openaiFromLegacy = true;
    return stored;
  }
  const auto value = parseJson(*entry);
  if (!value || value->is_null()) {
    stored.unreadable = true;  // no plain keys: the legacy key entry is not used either
    stored.legacyKeyIgnored = !legacyKey.empty();
    return stored;
  }
  if (isText(findMember(*value, "language"), "en")) stored.settings.language = "en";
  if (isText(findMember(*value, "aiProvider"), "deepseek")) stored.settings.aiProvider = "deepseek";
  if (const Json* collapsed = findMember(*value, "assistantCollapsed")) {
    stored.settings.assistantCollapsed = collapsed->is_boolean() && collapsed->get<bool>();
  }
  const Json* keys = findMember(*value, "aiKeys");
  stored.entryCarriesKeys = keys != nullptr;
  const auto entryKey = [&](std::string_view name) {
    return keys == nullptr ? nullptr : nonEmptyText(findMember(*keys, name));
  };
  const std::string* openai = entryKey("openai");
  stored.openaiFromLegacy = openai == nullptr;
  stored.plainKeys.openai = openai != nullptr ? *openai : legacyKey;
  if (const std::string* deepseek = entryKey("deepseek")) stored.plainKeys.deepseek = *deepseek;
  return stored;
}

}  // namespace

bool SettingsStorage::PlainCopies::any() const {
  return inLegacyEntry || !inEntry.openai.empty() || !inEntry.deepseek.empty();
}

bool SettingsStorage::PlainCopies::holds(KeyField key) const {
  return !(inEntry.*key).empty() || (key == &ApiKeys::openai && inLegacyEntry);
}

void SettingsStorage::PlainCopies::forget(KeyField key) {
  (inEntry.*key).clear();
  if (key == &ApiKeys::openai) inLegacyEntry = false;
}

SettingsStorage::SettingsStorage(KeyValueStore& store, CredentialStore& credentials)
    : SettingsStorage(store, credentials, kSystemClock) {}

SettingsStorage::SettingsStorage(KeyValueStore& store, CredentialStore& credentials,
                                 const Clock& clock)
    : store_(store), credentials_(credentials), clock_(clock) {}

LoadedSettings SettingsStorage::load() {
  const StoredSettings stored = readStoredSettings(store_);
  LoadedSettings loaded{.settings = stored.settings, .unreadable = stored.unreadable};
  Settings& settings = loaded.settings;
  unreadable_ = stored.unreadable;
  legacyEntryToRemove_ = stored.legacyEntryPresent;
  const ApiKeys& plain = stored.plainKeys;

  plainCopies_ = {};
  for (const auto& [id, key] : kApiKeyFields) {
    const auto held = credentials_.read(id);
    if (held && *held && !(*held)->empty()) {
      settings.aiKeys.*key = **held;
      continue;
    }
    const std::string& plainKey = plain.*key;
    settings.aiKeys.*key = plainKey;
    if (plainKey.empty() || credentials_.write(id, plainKey)) continue;
    if (key == &ApiKeys::openai && stored.openaiFromLegacy) {
      plainCopies_.inLegacyEntry = true;
    } else {
      plainCopies_.inEntry.*key = plainKey;
    }
  }
  lastKeys_ = settings.aiKeys;
  // An unused legacy key may go only once an "openai" key in the credential store supersedes it;
  // until then the next readable start moves it there.
  legacyKeyUnmoved_ = stored.legacyKeyIgnored && settings.aiKeys.openai.empty();

  // Plain copies go only once the credential store holds every key.
  if (!plainCopies_.any()) {
    // A failure here is retried by the next save.
    if (stored.entryCarriesKeys) (void)writeEntry(settings);
    (void)removeLegacyEntry();
  }
  return loaded;
}

Result<void> SettingsStorage::save(const Settings& settings) {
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
  for (const auto& [id, key] : kApiKeyFields) {
    if (!keyPending(settings, key)) continue;
    const std::string& wanted = settings.aiKeys.*key;
    auto written = wanted.empty() ? credentials_.remove(id) : credentials_.write(id, wanted);
    if (!written) {
      keep(std::move(written));
      continue;
    }
    lastKeys_.*key = wanted;
    plainCopies_.forget(key);
    if (key == &ApiKeys::openai && !wanted.empty()) legacyKeyUnmoved_ = false;
  }
  keep(writeEntry(settings));
  if (!plainCopies_.any()) keep(removeLegacyEntry());
  return result;
}

bool SettingsStorage::keysPending(const Settings& settings) const {
  for (const auto& field : kApiKeyFields) {
    if (keyPending(settings, field.key)) return true;
  }
  return false;
}

bool SettingsStorage::keyPending(const Settings& settings, KeyField key) const {
  return settings.aiKeys.*key != lastKeys_.*key || plainCopies_.holds(key);
}

Result<void> SettingsStorage::writeEntry(const Settings& settings) {
  Json entry = Json::object();
  entry["language"] = settings.language;
  entry["aiProvider"] = settings.aiProvider;
  if (settings.assistantCollapsed) entry["assistantCollapsed"] = true;
  const ApiKeys& plain = plainCopies_.inEntry;
  if (!plain.openai.empty() || !plain.deepseek.empty()) {
    entry["aiKeys"] = Json{{"openai", plain.openai}, {"deepseek", plain.deepseek}};
  }
  return store_.write(kSettingsEntry, dumpCompact(entry));
}

Result<void> SettingsStorage::removeLegacyEntry() {
  if (!legacyEntryToRemove_ || legacyKeyUnmoved_) return {};
  if (auto removed = store_.remove(kLegacyKeyEntry); !removed) return removed;
  legacyEntryToRemove_ = false;
  return {};
}

}  // namespace tessellon

#include "records/settings_storage.hpp"

#include "platform/system_clock.hpp"
#include "records/coercion.hpp"
#include "records/json_text.hpp"
#include "records/store_keys.hpp"
#include "records/unreadable_entry.hpp"

namespace tessellon {
namespace {

struct Provider {
  std::string_view id;
  std::string ApiKeys::*key;
};
constexpr Provider kProviders[] = {{"openai", &ApiKeys::openai}, {"deepseek", &ApiKeys::deepseek}};

const SystemClock kSystemClock{};

bool isText(const Json* member, std::string_view text) {
  return member != nullptr && member->is_string() && member->get_ref<const std::string&>() == text;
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
  LoadedSettings loaded;
  Settings& settings = loaded.settings;
  const auto legacyText = store_.read(kLegacyKeyEntry);
  const std::string legacyKey = legacyText.value_or("");

  ApiKeys plain;
  bool openaiFromLegacy = false;
  bool entryCarriesKeys = false;
  const auto entry = store_.read(kSettingsEntry);
  if (!entry || entry->empty()) {
    plain.openai = legacyKey;
    openaiFromLegacy = true;
  } else if (const auto value = parseJson(*entry); value && !value->is_null()) {
    if (isText(findMember(*value, "language"), "en")) settings.language = "en";
    if (isText(findMember(*value, "aiProvider"), "deepseek")) settings.aiProvider = "deepseek";
    const Json* keys = findMember(*value, "aiKeys");
    entryCarriesKeys = keys != nullptr;
    const auto entryKey = [&](std::string_view name) {
      return keys == nullptr ? nullptr : nonEmptyText(findMember(*keys, name));
    };
    openaiFromLegacy = entryKey("openai") == nullptr;
    plain.openai = openaiFromLegacy ? legacyKey : *entryKey("openai");
    if (const std::string* key = entryKey("deepseek")) plain.deepseek = *key;
  } else {
    loaded.unreadable = true;  // no plain keys: the legacy key entry is not used either
  }
  unreadable_ = loaded.unreadable;
  legacyEntryToRemove_ = legacyText.has_value();

  plainCopies_ = {};
  for (const auto& [id, key] : kProviders) {
    const auto held = credentials_.read(id);
    if (held && !held->empty()) {
      settings.aiKeys.*key = *held;
      continue;
    }
    const std::string& plainKey = plain.*key;
    settings.aiKeys.*key = plainKey;
    if (plainKey.empty() || credentials_.write(id, plainKey)) continue;
    if (key == &ApiKeys::openai && openaiFromLegacy) {
      plainCopies_.inLegacyEntry = true;
    } else {
      plainCopies_.inEntry.*key = plainKey;
    }
  }
  lastKeys_ = settings.aiKeys;

  // Plain copies go only once the credential store holds every key.
  if (!plainCopies_.any()) {
    if (entryCarriesKeys) writeEntry(settings);
    removeLegacyEntry();
  }
  return loaded;
}

bool SettingsStorage::save(const Settings& settings) {
  if (unreadable_) {
    if (!setAsideEntry(store_, kSettingsEntry, clock_)) return false;
    unreadable_ = false;
  }
  bool ok = true;
  for (const auto& [id, key] : kProviders) {
    const std::string& wanted = settings.aiKeys.*key;
    if (wanted == lastKeys_.*key && !plainCopies_.holds(key)) continue;
    const bool written = wanted.empty() ? credentials_.remove(id) : credentials_.write(id, wanted);
    if (!written) {
      ok = false;
      continue;
    }
    lastKeys_.*key = wanted;
    plainCopies_.forget(key);
  }
  ok = writeEntry(settings) && ok;
  if (!plainCopies_.any()) ok = removeLegacyEntry() && ok;
  return ok;
}

bool SettingsStorage::writeEntry(const Settings& settings) {
  Json entry = Json::object();
  entry["language"] = settings.language;
  entry["aiProvider"] = settings.aiProvider;
  const ApiKeys& plain = plainCopies_.inEntry;
  if (!plain.openai.empty() || !plain.deepseek.empty()) {
    entry["aiKeys"] = Json{{"openai", plain.openai}, {"deepseek", plain.deepseek}};
  }
  return store_.write(kSettingsEntry, dumpCompact(entry));
}

bool SettingsStorage::removeLegacyEntry() {
  if (!legacyEntryToRemove_) return true;
  if (!store_.remove(kLegacyKeyEntry)) return false;
  legacyEntryToRemove_ = false;
  return true;
}

}  // namespace tessellon

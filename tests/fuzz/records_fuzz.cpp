// Feeds arbitrary text to everything that reads stored or imported data, and checks that a
// loaded workspace survives a save and a second load unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assistant/providers.hpp"
#include "records/iso_date.hpp"
#include "records/json_text.hpp"
#include "records/normalisation.hpp"
#include "records/priority_status.hpp"
#include "records/settings_storage.hpp"
#include "records/store_keys.hpp"
#include "records/trim.hpp"
#include "records/workspace_storage.hpp"
#include "support/fake_credential_store.hpp"
#include "support/fixed_clock.hpp"
#include "support/memory_key_value_store.hpp"

namespace {

using namespace tessellon;

// Fixed time and randomness let a failing input fail again, and keep two loads of the same text
// comparable.
testing::FixedClock clock{1'709'681'400'123};
testing::FixedRandom random{0.5};

// Runs all four normalisers on the value and on its direct elements, whatever their kind, and
// drops the results: only a crash counts here. For {"a":1,"b":[2]} that means the object, 1 and
// [2], but not the inner 2.
void normaliseEverything(const Json& value) {
  const auto normaliseOne = [](const Json& element) {
    normaliseStoredTask(element, clock, random);
    normaliseStoredNote(element, clock, random);
    normaliseImportedTask(element, clock, random);
    normaliseImportedNote(element, clock, random);
  };
  normaliseOne(value);
  if (value.is_array() || value.is_object()) {
    for (const Json& element : value) normaliseOne(element);
  }
}

// The second load is compared with the first, not with the text, so loading may repair or drop
// data as long as the outcome is stable after one save. Each call has its own store, which keeps
// the three entries from affecting each other.
void loadAndRoundTrip(std::string_view key, std::string_view text) {
  testing::MemoryKeyValueStore store;
  if (!store.write(key, text)) __builtin_trap();
  const LoadedWorkspace loaded = loadWorkspace(store, clock, random);
  if (!saveWorkspace(store, loaded.data)) __builtin_trap();
  if (!(loadWorkspace(store, clock, random).data == loaded.data)) __builtin_trap();
}

// Puts the same text under the settings entry and the legacy key entry, so both are read in one
// load.
void loadSettings(std::string_view text) {
  testing::MemoryKeyValueStore store;
  testing::FakeCredentialStore credentials;
  if (!store.write(kSettingsEntry, text) || !store.write(kLegacyKeyEntry, text)) __builtin_trap();
  SettingsStorage storage(store, credentials, providerIds(), clock);
  (void)storage.save(storage.load().settings);
  // A new SettingsStorage knows only what reached the store and the credentials, so its keys must
  // match those the first instance reports.
  if (!(SettingsStorage(store, credentials, providerIds(), clock).load().settings.aiKeys ==
        storage.load().settings.aiKeys)) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  trimText(text);
  normaliseDate(text);
  lenientPriority(text);
  lenientStatus(text);
  if (const auto value = parseJson(text)) {
    normaliseEverything(*value);
    dumpCompact(*value);
  }
  // The raw text goes in even when it did not parse as JSON, so loading must cope with malformed
  // entries too.
  loadAndRoundTrip(kWorkspaceEntry, text);
  loadAndRoundTrip(kLegacyTasksEntry, text);
  loadAndRoundTrip(kLegacyNotesEntry, text);
  loadSettings(text);
  return 0;
}

/*
 * Loads the task and note lists from one JSON entry in a key-value store and writes them back.
 * Loading parses the entry, applies its journal and normalises each record; when the entry is
 * absent or empty it reads two older entries instead and writes the result as the new one.
 * WorkspaceStorage adds the state kept between calls: load records whether the text was
 * unreadable, and the next save or entryParts first sets that text aside. So load has to come
 * before save.
 */
#include "records/workspace_storage.hpp"

#include <optional>

#include "records/coercion.hpp"
#include "records/json_text.hpp"
#include "records/normalisation.hpp"
#include "records/record_json.hpp"
#include "records/store_keys.hpp"
#include "records/unreadable_entry.hpp"

namespace tessellon {
namespace {

// A null pointer or a value that is not an array gives no records. Otherwise each element gives
// exactly one record, in the same order.
template <typename Record, typename Normalise>
std::vector<Record> normaliseList(const Json* list, Normalise normalise) {
  std::vector<Record> records;
  if (list == nullptr || !list->is_array()) return records;
  records.reserve(list->size());
  for (const Json& element : *list) records.push_back(normalise(element));
  return records;
}

// Holds references only, so it must not outlive the clock and the random source given to
// loadWorkspace.
struct Normalisers {
  const Clock& clock;
  Random& random;

  std::vector<Task> tasks(const Json* list) const {
    return normaliseList<Task>(
        list, [&](const Json& element) { return normaliseStoredTask(element, clock, random); });
  }
  std::vector<Note> notes(const Json* list) const {
    return normaliseList<Note>(
        list, [&](const Json& element) { return normaliseStoredNote(element, clock, random); });
  }
};

// Absent or empty counts as an empty list; nothing when the text is not JSON.
std::optional<Json> readLegacyList(KeyValueStore& store, std::string_view key) {
  const auto text = readOrNothing(store, key);
  if (!text || text->empty()) return Json::array();
  auto parsed = parseJson(*text);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

LoadedWorkspace migrateLegacyEntries(KeyValueStore& store, const Normalisers& normalise) {
  const auto tasks = readLegacyList(store, kLegacyTasksEntry);
  const auto notes = readLegacyList(store, kLegacyNotesEntry);
  if (!tasks || !notes) return {.data = {}, .unreadable = true};
  // Both are JSON by now, but neither is a list, so nothing is written or marked as migrated. If
  // just one is a list, the other gives no records.
  if (!tasks->is_array() && !notes->is_array()) return {};

  LoadedWorkspace loaded;
  loaded.migrated = true;
  loaded.data.tasks = normalise.tasks(&*tasks);
  loaded.data.notes = normalise.notes(&*notes);
  // A failed write is retried by the next save; the legacy entries stay either way.
  (void)saveWorkspace(store, loaded.data);
  return loaded;
}

}  // namespace

LoadedWorkspace loadWorkspace(KeyValueStore& store, const Clock& clock, Random& random) {
  const Normalisers normalise{clock, random};
  const auto text = readOrNothing(store, kWorkspaceEntry);
  if (!text || text->empty()) return migrateLegacyEntries(store, normalise);

  auto value = parseJson(*text);
  // The program writes an object: anything else is not ours to replace at start-up.
  if (!value || !value->is_object()) return {.data = {}, .unreadable = true};
  // Changes since the entry was last written whole; none when it cannot be read.
  if (const auto journal = store.changes(kWorkspaceEntry, journalBase(*text))) {
    // Applied before normalising, so that journalled changes pass through the same record rules as
    // the entry itself.
    applyJournal(*value, *journal);
  }
  LoadedWorkspace loaded;
  loaded.data.tasks = normalise.tasks(findMember(*value, "tasks"));
  loaded.data.notes = normalise.notes(findMember(*value, "notes"));
  return loaded;
}

std::string workspaceJson(const WorkspaceData& data) {
  Json entry = {{"tasks", Json::array()}, {"notes", Json::array()}};
  auto& tasks = entry["tasks"].get_ref<Json::array_t&>();
  tasks.reserve(data.tasks.size());
  for (const Task& task : data.tasks) tasks.push_back(toJson(task));
  auto& notes = entry["notes"].get_ref<Json::array_t&>();
  notes.reserve(data.notes.size());
  for (const Note& note : data.notes) notes.push_back(toJson(note));
  return dumpCompact(entry);
}

Result<void> saveWorkspace(KeyValueStore& store, const WorkspaceData& data) {
  return store.write(kWorkspaceEntry, workspaceJson(data));
}

WorkspaceStorage::WorkspaceStorage(KeyValueStore& store, const Clock& clock, Random& random)
    : store_(store), clock_(clock), random_(random) {}

LoadedWorkspace WorkspaceStorage::load() {
  LoadedWorkspace loaded = loadWorkspace(store_, clock_, random_);
  // Kept for entryParts; without it a later save would replace the unreadable text with no copy
  // made.
  unreadable_ = loaded.unreadable;
  return loaded;
}

Result<void> WorkspaceStorage::save(const WorkspaceData& data) {
  const auto parts = entryParts(data);
  if (!parts) return parts.error();
  return store_.write(kWorkspaceEntry, parts->pieces());
}

Result<WorkspaceEntryParts> WorkspaceStorage::entryParts(const WorkspaceData& data) {
  // Cleared only once the copy has succeeded: after a failure the error goes back to the caller,
  // save writes nothing, and the next call tries again. After a success later calls skip this
  // step.
  if (unreadable_) {
    auto setAside = setAsideEntry(store_, kWorkspaceEntry, clock_);
    if (!setAside) return setAside.error();
    setAsideKey_ = std::move(*setAside);
    unreadable_ = false;
  }
  return WorkspaceEntryParts{taskTexts_.texts(data.tasks), noteTexts_.texts(data.notes)};
}

}  // namespace tessellon

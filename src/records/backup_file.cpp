/*
 * Builds a backup's text and merges imported API keys into stored ones. Tasks and notes become
 * lists under `data`, preferences go under `settings`, and the whole tree is printed at the end.
 */
#include "records/backup_file.hpp"

#include "records/json_indented.hpp"
#include "records/known_provider.hpp"
#include "records/record_json.hpp"

namespace tessellon {
namespace {

constexpr std::string_view kBackupVersion = "tallyforge-export-v1";

template <typename Record>
Json listJson(const std::vector<Record>& records) {
  Json list = Json::array();
  list.get_ref<Json::array_t&>().reserve(records.size());
  for (const Record& record : records) list.push_back(toJson(record));
  return list;
}

}  // namespace

std::string backupFileName(std::string_view today) {
  return "tallyforge-backup-" + std::string(today) + ".json";
}

std::string backupJson(const BackupContent& content, std::string_view exportedAt,
                       ProviderIds providers) {
  Json file = Json::object();
  file["version"] = kBackupVersion;
  file["exportedAt"] = exportedAt;
  file["data"]["tasks"] = listJson(content.data.tasks);
  file["data"]["notes"] = listJson(content.data.notes);
  file["settings"]["language"] = content.settings.language;
  file["settings"]["aiProvider"] = knownProvider(content.settings.aiProvider, providers);
  file["settings"]["aiKeys"] = providerTextsJson(content.settings.aiKeys, providers, true);
  // Written only when true, since the reader takes a missing member as false.
  if (content.settings.assistantCollapsed) file["settings"]["assistantCollapsed"] = true;
  for (const auto& [name, texts] : kProviderTextsMembers) {
    const ProviderTexts& set = content.settings.*texts;
    if (!set.empty())
      file["settings"][std::string(name)] = providerTextsJson(set, providers, false);
  }
  return dumpIndented(file);
}

ApiKeys keysAfterImport(const ApiKeys& imported, const ApiKeys& stored) {
  // Starting from the stored keys keeps those the import lacks: stored a=1, b=2 with imported b=3
  // gives a=1, b=3. `ApiKeys` never holds an empty key, so `set` cannot erase one here.
  ApiKeys keys = stored;
  imported.forEach(
      [&keys](std::string_view provider, const std::string& key) { keys.set(provider, key); });
  return keys;
}

}  // namespace tessellon

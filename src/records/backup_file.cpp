#include "records/backup_file.hpp"

#include "records/coercion.hpp"
#include "records/json_indented.hpp"
#include "records/normalisation.hpp"
#include "records/record_json.hpp"

namespace tessellon {
namespace {

constexpr std::string_view kBackupVersion = "tallyforge-export-v1";

// JavaScript's typeof "object": a list counts, its members are simply never found.
bool isObjectLike(const Json* value) {
  return value != nullptr && (value->is_object() || value->is_array());
}

const Json& sourceOf(const Json& top, std::string_view wrapper) {
  const Json* wrapped = findMember(top, wrapper);
  return isObjectLike(wrapped) ? *wrapped : top;
}

template <typename Record, typename Normalise>
std::vector<Record> importList(const Json& source, std::string_view name, Normalise normalise) {
  std::vector<Record> records;
  const Json* list = findMember(source, name);
  if (list == nullptr || !list->is_array()) return records;
  records.reserve(list->size());
  for (const Json& element : *list) records.push_back(normalise(element));
  return records;
}

Settings importSettings(const Json& source) {
  const auto isExactly = [&](std::string_view name, std::string_view word) {
    const Json* member = findMember(source, name);
    return member != nullptr && member->is_string() &&
           member->get_ref<const std::string&>() == word;
  };
  Settings settings;
  settings.language = isExactly("language", "en") ? "en" : "zh";
  settings.aiProvider = isExactly("aiProvider", "deepseek") ? "deepseek" : "openai";
  if (const Json* keys = findMember(source, "aiKeys"); isObjectLike(keys)) {
    settings.aiKeys.openai = coerceText(findMember(*keys, "openai"));
    settings.aiKeys.deepseek = coerceText(findMember(*keys, "deepseek"));
  }
  return settings;
}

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

std::string backupJson(const BackupContent& content, std::string_view exportedAt) {
  Json file = Json::object();
  file["version"] = kBackupVersion;
  file["exportedAt"] = exportedAt;
  file["data"]["tasks"] = listJson(content.data.tasks);
  file["data"]["notes"] = listJson(content.data.notes);
  file["settings"]["language"] = content.settings.language;
  file["settings"]["aiProvider"] = content.settings.aiProvider;
  file["settings"]["aiKeys"]["openai"] = content.settings.aiKeys.openai;
  file["settings"]["aiKeys"]["deepseek"] = content.settings.aiKeys.deepseek;
  return dumpIndented(file);
}

Result<BackupContent> readBackup(std::string_view text, const Clock& clock, Random& random) {
  const auto parsed = parseJsonReadingHugeNumbersAsNull(text);
  if (!parsed) return parsed.error();
  if (!parsed->is_structured()) return Error{ErrorOrigin::backup, "the file holds no JSON object"};
  BackupContent content;
  const Json& records = sourceOf(*parsed, "data");
  content.data.tasks = importList<Task>(records, "tasks", [&](const Json& element) {
    return normaliseImportedTask(element, clock, random);
  });
  content.data.notes = importList<Note>(records, "notes", [&](const Json& element) {
    return normaliseImportedNote(element, clock, random);
  });
  content.settings = importSettings(sourceOf(*parsed, "settings"));
  return content;
}

}  // namespace tessellon

#include "records/backup_file.hpp"

#include "records/coercion.hpp"
#include "records/json_indented.hpp"
#include "records/normalisation.hpp"
#include "records/record_json.hpp"

namespace tessellon {
namespace {

constexpr std::string_view kBackupVersion = "tallyforge-export-v1";

// Collects the first syntax error of the text and nothing else.
class SyntaxErrorCatcher final : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& error) override {
    message = error.what();
    return false;
  }

  std::string message;
};

// The library's description without its "[json.exception.parse_error.101] " prefix.
std::string syntaxErrorOf(std::string_view text) {
  SyntaxErrorCatcher catcher;
  Json::sax_parse(text.begin(), text.end(), &catcher, nlohmann::detail::input_format_t::json,
                  /*strict=*/true, /*ignore_comments=*/false);
  std::string_view message = catcher.message;
  if (message.empty()) return "JSON nested too deeply";
  if (message.starts_with('[')) {
    const std::size_t end = message.find("] ");
    if (end != std::string_view::npos) message.remove_prefix(end + 2);
  }
  std::string description(message);
  if (!description.empty() && description[0] >= 'a' && description[0] <= 'z') {
    description[0] = static_cast<char>(description[0] - 'a' + 'A');
  }
  return description;
}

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

BackupReading readBackup(std::string_view text, const Clock& clock, Random& random) {
  BackupReading reading;
  const std::optional<Json> parsed = parseJsonReadingHugeNumbersAsNull(text);
  if (!parsed) {
    reading.outcome = BackupReading::Outcome::notJson;
    reading.syntaxError = syntaxErrorOf(text);
    return reading;
  }
  if (!parsed->is_structured()) {
    reading.outcome = BackupReading::Outcome::notAnObject;
    return reading;
  }
  const Json& records = sourceOf(*parsed, "data");
  reading.content.data.tasks = importList<Task>(records, "tasks", [&](const Json& element) {
    return normaliseImportedTask(element, clock, random);
  });
  reading.content.data.notes = importList<Note>(records, "notes", [&](const Json& element) {
    return normaliseImportedNote(element, clock, random);
  });
  reading.content.settings = importSettings(sourceOf(*parsed, "settings"));
  return reading;
}

}  // namespace tessellon

#include "records/record_json.hpp"

#include <utility>

namespace tessellon {
namespace {

template <typename Record>
using Field = std::pair<const char*, std::string Record::*>;

constexpr Field<Task> kTaskFields[] = {
    {"id", &Task::id},
    {"title", &Task::title},
    {"tag", &Task::tag},
    {"priority", &Task::priority},
    {"status", &Task::status},
    {"dueDate", &Task::dueDate},
    {"description", &Task::description},
    {"aiTip", &Task::aiTip},
    {"createdAt", &Task::createdAt},
    {"updatedAt", &Task::updatedAt},
};

constexpr Field<Note> kNoteFields[] = {
    {"id", &Note::id},           {"title", &Note::title},         {"tag", &Note::tag},
    {"content", &Note::content}, {"createdAt", &Note::createdAt}, {"updatedAt", &Note::updatedAt},
};

// Appends the members directly: the names are distinct, and the library's own insertion looks
// each one up first, which makes saving a large workspace markedly slower.
template <typename Record, std::size_t count>
Json objectOf(const Record& record, const Field<Record> (&fields)[count]) {
  Json object = Json::object();
  auto& members = object.get_ref<Json::object_t&>();
  members.reserve(count);
  for (const auto& [name, field] : fields) members.emplace_back(name, record.*field);
  return object;
}

}  // namespace

Json toJson(const Task& task) { return objectOf(task, kTaskFields); }

Json toJson(const Note& note) { return objectOf(note, kNoteFields); }

}  // namespace tessellon

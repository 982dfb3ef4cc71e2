#include "records/record_json.hpp"

#include "records/record_fields.hpp"

namespace tessellon {
namespace {

// Appends the members directly: the names are distinct, and the library's own insertion looks
// each one up first, which makes saving a large workspace markedly slower.
template <typename Record, std::size_t count>
Json objectOf(const Record& record, const TextField<Record> (&fields)[count]) {
  Json object = Json::object();
  auto& members = object.get_ref<Json::object_t&>();
  members.reserve(count);
  for (const auto& field : fields) members.emplace_back(field.name, record.*field.member);
  return object;
}

}  // namespace

Json toJson(const Task& task) { return objectOf(task, kTaskFields); }

Json toJson(const Note& note) { return objectOf(note, kNoteFields); }

}  // namespace tessellon

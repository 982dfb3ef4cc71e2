#include "records/record_json.hpp"

namespace tessellon {

Json toJson(const Task& task) {
  return Json{{"id", task.id},
              {"title", task.title},
              {"tag", task.tag},
              {"priority", task.priority},
              {"status", task.status},
              {"dueDate", task.dueDate},
              {"description", task.description},
              {"aiTip", task.aiTip},
              {"createdAt", task.createdAt},
              {"updatedAt", task.updatedAt}};
}

Json toJson(const Note& note) {
  return Json{
      {"id", note.id},           {"title", note.title},         {"tag", note.tag},
      {"content", note.content}, {"createdAt", note.createdAt}, {"updatedAt", note.updatedAt}};
}

}  // namespace tessellon

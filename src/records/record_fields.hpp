#pragma once

#include <cstddef>
#include <string>

#include "records/drafts.hpp"
#include "records/records.hpp"

namespace tessellon {

// A text field and its name in stored entries, backups and page messages.
template <typename Record>
struct TextField {
  using Owner = Record;
  const char* name;
  std::string Record::*member;
};

// A draft's field and the record field it edits.
template <typename Draft, typename Record>
struct DraftField {
  using Owner = Draft;
  const char* name;
  std::string Draft::*member;
  std::string Record::*edits;
};

// In stored and exported order.
inline constexpr TextField<Task> kTaskFields[] = {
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

inline constexpr TextField<Note> kNoteFields[] = {
    {"id", &Note::id},           {"title", &Note::title},         {"tag", &Note::tag},
    {"content", &Note::content}, {"createdAt", &Note::createdAt}, {"updatedAt", &Note::updatedAt},
};

inline constexpr DraftField<TaskDraft, Task> kTaskDraftFields[] = {
    {"title", &TaskDraft::title, &Task::title},
    {"tag", &TaskDraft::tag, &Task::tag},
    {"priority", &TaskDraft::priority, &Task::priority},
    {"status", &TaskDraft::status, &Task::status},
    {"dueDate", &TaskDraft::dueDate, &Task::dueDate},
    {"description", &TaskDraft::description, &Task::description},
};

inline constexpr DraftField<NoteDraft, Note> kNoteDraftFields[] = {
    {"title", &NoteDraft::title, &Note::title},
    {"tag", &NoteDraft::tag, &Note::tag},
    {"content", &NoteDraft::content, &Note::content},
};

// A field added to a record or a draft must be added to its table too.
static_assert(sizeof(Task) == std::size(kTaskFields) * sizeof(std::string));
static_assert(sizeof(Note) == std::size(kNoteFields) * sizeof(std::string));
static_assert(sizeof(TaskDraft) == std::size(kTaskDraftFields) * sizeof(std::string));
static_assert(sizeof(NoteDraft) == std::size(kNoteDraftFields) * sizeof(std::string));

template <typename Draft, typename Record, std::size_t count>
Draft draftEditing(const Record& record, const DraftField<Draft, Record> (&fields)[count]) {
  Draft draft;
  for (const auto& field : fields) draft.*field.member = record.*field.edits;
  return draft;
}

// The draft that edits the record, holding its current texts.
inline TaskDraft draftOf(const Task& task) { return draftEditing(task, kTaskDraftFields); }
inline NoteDraft draftOf(const Note& note) { return draftEditing(note, kNoteDraftFields); }

}  // namespace tessellon

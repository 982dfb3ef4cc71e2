#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "records/drafts.hpp"
#include "records/records.hpp"

namespace tessellon {

// What a field's text may hold, which decides how incoming data and a saved draft become it.
enum class FieldRule {
  identifier,  // opaque, kept as it came; a fresh one when missing
  trimmed,     // free text, trimmed at both ends
  date,        // an IsoDate by the date normalisation, or empty
  priority,    // one of the priority words
  status,      // one of the status words; the older layout's `done` flag means "Done"
  instant,     // an IsoTimestamp, kept as it came; now when missing
};

// A text field, its name in stored entries, backups and page messages, and its rule.
template <typename Record>
struct TextField {
  using Owner = Record;
  const char* name;
  std::string Record::*member;
  FieldRule rule = FieldRule::trimmed;
  // The older layout's member, read when this one is not set.
  const char* olderName = nullptr;
};

// In stored and exported order.
inline constexpr TextField<Task> kTaskFields[] = {
    {"id", &Task::id, FieldRule::identifier},
    {"title", &Task::title},
    {"tag", &Task::tag},
    {"priority", &Task::priority, FieldRule::priority},
    {"status", &Task::status, FieldRule::status},
    {"dueDate", &Task::dueDate, FieldRule::date, "date"},
    {"description", &Task::description, FieldRule::trimmed, "content"},
    {"aiTip", &Task::aiTip},
    {"createdAt", &Task::createdAt, FieldRule::instant},
    {"updatedAt", &Task::updatedAt, FieldRule::instant},
};

inline constexpr TextField<Note> kNoteFields[] = {
    {"id", &Note::id, FieldRule::identifier},
    {"title", &Note::title},
    {"tag", &Note::tag},
    {"content", &Note::content},
    {"createdAt", &Note::createdAt, FieldRule::instant},
    {"updatedAt", &Note::updatedAt, FieldRule::instant},
};

// Each record kind's table and the prefix of its fresh identifiers.
template <typename Record>
struct RecordKind;

template <>
struct RecordKind<Task> {
  static constexpr std::string_view idPrefix = "task";
  static constexpr const auto& fields = kTaskFields;
};

template <>
struct RecordKind<Note> {
  static constexpr std::string_view idPrefix = "note";
  static constexpr const auto& fields = kNoteFields;
};

// A draft's field and the record field it edits, whose name and rule it shares.
template <typename Draft, typename Record>
struct DraftField {
  using Owner = Draft;
  const char* name;
  std::string Draft::*member;
  const TextField<Record>* edits;
};

// The draft field that edits the record field `edits`; no such record field does not build.
template <typename Draft, typename Record>
consteval DraftField<Draft, Record> editing(std::string Draft::*member,
                                            std::string Record::*edits) {
  for (const TextField<Record>& field : RecordKind<Record>::fields) {
    if (field.member == edits) return {field.name, member, &field};
  }
  throw "the record has no such field";
}

inline constexpr DraftField<TaskDraft, Task> kTaskDraftFields[] = {
    editing(&TaskDraft::title, &Task::title),
    editing(&TaskDraft::tag, &Task::tag),
    editing(&TaskDraft::priority, &Task::priority),
    editing(&TaskDraft::status, &Task::status),
    editing(&TaskDraft::dueDate, &Task::dueDate),
    editing(&TaskDraft::description, &Task::description),
};

inline constexpr DraftField<NoteDraft, Note> kNoteDraftFields[] = {
    editing(&NoteDraft::title, &Note::title),
    editing(&NoteDraft::tag, &Note::tag),
    editing(&NoteDraft::content, &Note::content),
};

template <typename Draft>
struct DraftKind;

template <>
struct DraftKind<TaskDraft> {
  using Record = Task;
  static constexpr const auto& fields = kTaskDraftFields;
};

template <>
struct DraftKind<NoteDraft> {
  using Record = Note;
  static constexpr const auto& fields = kNoteDraftFields;
};

// A field added to a record or a draft must be added to its table too.
static_assert(sizeof(Task) == std::size(kTaskFields) * sizeof(std::string));
static_assert(sizeof(Note) == std::size(kNoteFields) * sizeof(std::string));
static_assert(sizeof(TaskDraft) == std::size(kTaskDraftFields) * sizeof(std::string));
static_assert(sizeof(NoteDraft) == std::size(kNoteDraftFields) * sizeof(std::string));

template <typename Draft, typename Record>
Draft draftEditing(const Record& record) {
  Draft draft;
  for (const auto& field : DraftKind<Draft>::fields) {
    draft.*field.member = record.*field.edits->member;
  }
  return draft;
}

// The draft that edits the record, holding its current texts.
inline TaskDraft draftOf(const Task& task) { return draftEditing<TaskDraft>(task); }
inline NoteDraft draftOf(const Note& note) { return draftEditing<NoteDraft>(note); }

}  // namespace tessellon

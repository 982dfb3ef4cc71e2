#include "records/normalisation.hpp"

#include "records/coercion.hpp"
#include "records/identifiers.hpp"
#include "records/iso_date.hpp"
#include "records/priority_status.hpp"
#include "records/trim.hpp"

namespace tessellon {
namespace {

constexpr std::string_view kTaskPrefix = "task";
constexpr std::string_view kNotePrefix = "note";

std::string trimmedText(const Json& element, std::string_view name) {
  return trimText(coerceText(findMember(element, name)));
}

// The first member if set, else the fallback member of the older layout.
const Json* currentOrOlder(const Json& element, std::string_view current, std::string_view older) {
  const Json* member = findMember(element, current);
  return isSet(member) ? member : findMember(element, older);
}

std::string storedOr(const Json& element, std::string_view name, auto makeFresh) {
  const Json* member = findMember(element, name);
  return isSet(member) ? coerceText(member) : makeFresh();
}

std::string importedId(const Json& element, std::string_view prefix, const Clock& clock,
                       Random& random) {
  const Json* member = findMember(element, "id");
  if (member != nullptr && member->is_string()) {
    std::string trimmed = trimText(member->get_ref<const std::string&>());
    if (!trimmed.empty()) return trimmed;
  }
  return freshIdentifier(prefix, clock, random);
}

std::string importedTimestamp(const Json& element, std::string_view name,
                              const std::string& recordInstant) {
  const std::string* text = nonEmptyText(findMember(element, name));
  return text != nullptr ? *text : recordInstant;
}

// Fields shared by both normalisations of a task.
void fillTaskTexts(Task& task, const Json& element) {
  task.title = trimmedText(element, "title");
  task.tag = trimmedText(element, "tag");
  task.dueDate = normaliseDate(coerceText(currentOrOlder(element, "dueDate", "date")));
  task.description = trimText(coerceText(currentOrOlder(element, "description", "content")));
  task.aiTip = trimmedText(element, "aiTip");
}

void fillNoteTexts(Note& note, const Json& element) {
  note.title = trimmedText(element, "title");
  note.tag = trimmedText(element, "tag");
  note.content = trimmedText(element, "content");
}

}  // namespace

Task normaliseStoredTask(const Json& element, const Clock& clock, Random& random) {
  const auto now = [&] { return isoTimestamp(clock.nowMs()); };
  Task task;
  task.id = storedOr(element, "id", [&] { return freshIdentifier(kTaskPrefix, clock, random); });
  fillTaskTexts(task, element);

  const std::string* priority = nonEmptyText(findMember(element, "priority"));
  const auto exactPriority = priority ? priorityFromWord(*priority) : std::nullopt;
  // Exact words only: "high" is not understood here.
  task.priority = priorityWord(exactPriority.value_or(kDefaultPriority));

  const std::string* status = nonEmptyText(findMember(element, "status"));
  const auto exactStatus = status ? statusFromWord(*status) : std::nullopt;
  const TaskStatus fallback =
      isSet(findMember(element, "done")) ? TaskStatus::Done : kDefaultStatus;
  task.status = statusWord(exactStatus.value_or(fallback));

  task.createdAt = storedOr(element, "createdAt", now);
  task.updatedAt = storedOr(element, "updatedAt", now);
  return task;
}

Note normaliseStoredNote(const Json& element, const Clock& clock, Random& random) {
  const auto now = [&] { return isoTimestamp(clock.nowMs()); };
  Note note;
  note.id = storedOr(element, "id", [&] { return freshIdentifier(kNotePrefix, clock, random); });
  fillNoteTexts(note, element);
  note.createdAt = storedOr(element, "createdAt", now);
  note.updatedAt = storedOr(element, "updatedAt", now);
  return note;
}

Task normaliseImportedTask(const Json& element, const Clock& clock, Random& random) {
  const std::string instant = isoTimestamp(clock.nowMs());
  Task task;
  task.id = importedId(element, kTaskPrefix, clock, random);
  fillTaskTexts(task, element);
  task.priority = priorityWord(lenientPriority(coerceText(findMember(element, "priority"))));
  task.status = isSet(findMember(element, "done"))
                    ? statusWord(TaskStatus::Done)
                    : statusWord(lenientStatus(coerceText(findMember(element, "status"))));
  task.createdAt = importedTimestamp(element, "createdAt", instant);
  task.updatedAt = importedTimestamp(element, "updatedAt", instant);
  return task;
}

Note normaliseImportedNote(const Json& element, const Clock& clock, Random& random) {
  const std::string instant = isoTimestamp(clock.nowMs());
  Note note;
  note.id = importedId(element, kNotePrefix, clock, random);
  fillNoteTexts(note, element);
  note.createdAt = importedTimestamp(element, "createdAt", instant);
  note.updatedAt = importedTimestamp(element, "updatedAt", instant);
  return note;
}

}  // namespace tessellon

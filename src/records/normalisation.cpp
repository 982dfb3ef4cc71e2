/*
 * Turns any JSON value into a complete Task or Note by walking the record kind's field table and
 * filling each text by its rule. Two walks share that table: one for stored elements, which takes
 * enumeration words exactly, and one for backup elements, which reads them leniently. They part on
 * identifiers, timestamps, priority and status, and meet again in one helper for trimmed texts and
 * dates. Clock and random source come from the caller and serve only to fill gaps.
 */
#include "records/normalisation.hpp"

#include <optional>

#include "records/coercion.hpp"
#include "records/identifiers.hpp"
#include "records/iso_date.hpp"
#include "records/priority_status.hpp"
#include "records/record_fields.hpp"
#include "records/trim.hpp"

namespace tessellon {
namespace {

// The current member if set, else the older layout's.
template <typename Record>
const Json* currentOrOlder(const Json& element, const TextField<Record>& field) {
  const Json* member = findMember(element, field.name);
  if (isSet(member) || field.olderName == nullptr) return member;
  return findMember(element, field.olderName);
}

bool hasDoneFlag(const Json& element) { return isSet(findMember(element, "done")); }

// The text of a field whose rule reads the same from the store and from a backup.
template <typename Record>
std::string sharedText(const Json& element, const TextField<Record>& field) {
  // Only the trimmed and date rules come through here, so an `olderName` given to a field of
  // another rule would never be read.
  const std::string text = coerceText(currentOrOlder(element, field));
  return field.rule == FieldRule::date ? normaliseDate(text) : trimText(text);
}

template <typename Record>
Record normaliseStored(const Json& element, const Clock& clock, Random& random) {
  Record record;
  for (const TextField<Record>& field : RecordKind<Record>::fields) {
    const Json* member = findMember(element, field.name);
    std::string& text = record.*field.member;
    // There is no default case: a rule added to FieldRule needs a case here and in
    // normaliseImported, or its fields stay empty.
    switch (field.rule) {
      case FieldRule::identifier:
        text = isSet(member) ? coerceText(member)
                             : freshIdentifier(RecordKind<Record>::idPrefix, clock, random);
        break;
      case FieldRule::instant:
        // The clock is read for each missing timestamp, so a record lacking both may get two
        // slightly different instants.
        text = isSet(member) ? coerceText(member) : isoTimestamp(clock.nowMs());
        break;
      case FieldRule::priority: {
        // Exact words only: "high" is not understood here.
        const std::string* word = nonEmptyText(member);
        const auto priority = word ? priorityFromWord(*word) : std::nullopt;
        text = priorityWord(priority.value_or(kDefaultPriority));
        break;
      }
      case FieldRule::status: {
        const std::string* word = nonEmptyText(member);
        const auto status = word ? statusFromWord(*word) : std::nullopt;
        // A recognised word beats the flag: "Open" with `done` set stays Open, while "completed"
        // with `done` set becomes Done through the flag, and without it Open.
        text = statusWord(status.value_or(hasDoneFlag(element) ? TaskStatus::Done
                                                               : kDefaultStatus));
        break;
      }
      case FieldRule::trimmed:
      case FieldRule::date:
        text = sharedText(element, field);
        break;
    }
  }
  return record;
}

// A text identifier trimmed, else a fresh one.
std::string importedId(const Json* member, std::string_view prefix, const Clock& clock,
                       Random& random) {
  // The type check must come first, as get_ref throws on a value that is not a string. So the
  // number 42, like a text of blanks, gets a fresh identifier.
  if (member != nullptr && member->is_string()) {
    std::string trimmed = trimText(member->get_ref<const std::string&>());
    if (!trimmed.empty()) return trimmed;
  }
  return freshIdentifier(prefix, clock, random);
}

template <typename Record>
Record normaliseImported(const Json& element, const Clock& clock, Random& random) {
  // One instant for all of the record's missing timestamps.
  const std::string instant = isoTimestamp(clock.nowMs());
  Record record;
  for (const TextField<Record>& field : RecordKind<Record>::fields) {
    const Json* member = findMember(element, field.name);
    std::string& text = record.*field.member;
    switch (field.rule) {
      case FieldRule::identifier:
        text = importedId(member, RecordKind<Record>::idPrefix, clock, random);
        break;
      case FieldRule::instant: {
        const std::string* stamp = nonEmptyText(member);
        text = stamp != nullptr ? *stamp : instant;
        break;
      }
      case FieldRule::priority:
        // Case is ignored here: "HIGH" and "h" both give "High", while "urgent" falls to "Medium".
        text = priorityWord(lenientPriority(coerceText(member)));
        break;
      case FieldRule::status:
        // The flag is asked first, so "Open" with `done` set becomes Done, the reverse of the
        // stored rule.
        text = statusWord(hasDoneFlag(element) ? TaskStatus::Done
                                               : lenientStatus(coerceText(member)));
        break;
      case FieldRule::trimmed:
      case FieldRule::date:
        text = sharedText(element, field);
        break;
    }
  }
  return record;
}

}  // namespace

Task normaliseStoredTask(const Json& element, const Clock& clock, Random& random) {
  return normaliseStored<Task>(element, clock, random);
}

// The note table has no priority, status or date field, so a `done` flag or `date` member in the
// element has no effect.
Note normaliseStoredNote(const Json& element, const Clock& clock, Random& random) {
  return normaliseStored<Note>(element, clock, random);
}

Task normaliseImportedTask(const Json& element, const Clock& clock, Random& random) {
  return normaliseImported<Task>(element, clock, random);
}

Note normaliseImportedNote(const Json& element, const Clock& clock, Random& random) {
  return normaliseImported<Note>(element, clock, random);
}

}  // namespace tessellon

#pragma once

#include <string>
#include <string_view>

#include "records/record_fields.hpp"

namespace tessellon {

// A typed text as its field keeps it once saved: trimmed, or a normalised date.
std::string savedText(FieldRule rule, std::string_view typed);

// Whether the page may hand this text to a field of the rule: an enumerated field takes only its
// exact words, a date field an IsoDate of a real day or nothing.
bool acceptsTyped(FieldRule rule, std::string_view text);

// The record's edited fields as the draft holds them once saved; its other fields stay.
template <typename Draft>
void applyDraft(typename DraftKind<Draft>::Record& record, const Draft& draft) {
  for (const auto& field : DraftKind<Draft>::fields) {
    record.*field.edits->member = savedText(field.edits->rule, draft.*field.member);
  }
}

// Every field of the draft holds a text its record field accepts.
template <typename Draft>
bool acceptsDraft(const Draft& draft) {
  for (const auto& field : DraftKind<Draft>::fields) {
    if (!acceptsTyped(field.edits->rule, draft.*field.member)) return false;
  }
  return true;
}

}  // namespace tessellon

/*
 * Applies a field's rule to typed text: savedText converts and never refuses, turning an
 * unreadable date into empty text, while acceptsTyped only judges.
 */
#include "records/field_rules.hpp"

#include "records/iso_date.hpp"
#include "records/priority_status.hpp"
#include "records/trim.hpp"

namespace tessellon {

std::string savedText(FieldRule rule, std::string_view typed) {
  switch (rule) {
    case FieldRule::trimmed:
      return trimText(typed);
    case FieldRule::date:
      return normaliseDate(typed);
    case FieldRule::identifier:
    case FieldRule::priority:
    case FieldRule::status:
    case FieldRule::instant:
      break;
  }
  return std::string(typed);
}

bool acceptsTyped(FieldRule rule, std::string_view text) {
  switch (rule) {
    case FieldRule::priority:
      return priorityFromWord(text).has_value();
    case FieldRule::status:
      return statusFromWord(text).has_value();
    case FieldRule::date:
      // Normalising must give the same text back: "2024-02" fails because it becomes "2024-02-01",
      // and "2024-02-30" because it becomes empty.
      return text.empty() || normaliseDate(text) == text;
    case FieldRule::identifier:
    case FieldRule::trimmed:
    case FieldRule::instant:
      break;
  }
  return true;
}

}  // namespace tessellon

#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessellon {

enum class PhrasePartKind { dueDate, tag, priority };

// A piece of the phrase read as a field of the task: the text as typed, where it starts (bytes)
// and what it gives the field (an IsoDate, the tag, a priority word).
struct PhrasePart {
  PhrasePartKind kind;
  std::string text;
  std::size_t begin = 0;
  std::string value;

  bool operator==(const PhrasePart&) const = default;
};

// A one-line phrase read into a task's fields. Only the first part of each kind is read; the
// rest of the phrase, parts of a kind already read included, is the title.
struct QuickAddPhrase {
  std::string title;              // trimmed
  std::string dueDate;            // IsoDate, or empty when the phrase names no day
  std::string tag;                // as the task editor stores it: trimmed, without the "#"
  std::string priority;           // the stored word, or empty when the phrase names none
  std::vector<PhrasePart> parts;  // in the order they stand in the phrase
};

// Reads, in both languages, with `today` the IsoDate the relative days count from:
// - days: today/今天, tomorrow/明天, 后天, 大后天, "in 3 days"/"3天后", 2027-01-15, 12/24,
//   12月24日 (or 号, optionally after 2027年); a month and day without a year is the next such
//   day from today on;
// - weekdays: fri/friday, 周五/星期五/礼拜五 is the next such day after today, so a weekday named
// on
//   that same weekday is a week ahead; "next fri"/下周五 is that day of next week (weeks begin
//   on Monday), so on a Monday "fri" is four days ahead and "next fri" eleven;
// - "#tag" (or ＃), ending at a space or a comma-like mark;
// - "!" (or ！) then a priority: its stored word, a spelling the lenient rule reads, its label in
//   either language (高, 中, 低), or its place in the offered order (!1 is High).
// English words ignore letter case and stand as whole words. A part whose text is one of `kept`
// is not read: the user asked to keep that text in the title.
QuickAddPhrase readQuickAddPhrase(std::string_view phrase, std::string_view today,
                                  std::span<const std::string> kept = {});

}  // namespace tessellon

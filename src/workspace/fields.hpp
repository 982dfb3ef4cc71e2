#pragma once

#include <cstdint>

namespace tessellon {

// The view-model's fields as bits, so that a view can say what it reads and be redrawn only when
// one of those changed.
using FieldSet = std::uint64_t;

namespace field {
inline constexpr FieldSet language = 1ull << 0;
inline constexpr FieldSet view = 1ull << 1;
inline constexpr FieldSet tasks = 1ull << 2;  // the held task list
inline constexpr FieldSet notes = 1ull << 3;  // the held note list
inline constexpr FieldSet aiStatus = 1ull << 4;
inline constexpr FieldSet aiProvider = 1ull << 5;
inline constexpr FieldSet apiKeyInput = 1ull << 6;
inline constexpr FieldSet aiPrompt = 1ull << 7;
inline constexpr FieldSet aiOutput = 1ull << 8;
inline constexpr FieldSet aiBusy = 1ull << 9;
inline constexpr FieldSet sort = 1ull << 10;
inline constexpr FieldSet filters = 1ull << 11;
inline constexpr FieldSet calendar = 1ull << 12;
inline constexpr FieldSet selectedCalendarDate = 1ull << 13;
inline constexpr FieldSet taskModalOpen = 1ull << 14;
inline constexpr FieldSet noteModalOpen = 1ull << 15;
inline constexpr FieldSet filterModalOpen = 1ull << 16;
inline constexpr FieldSet noteViewerOpen = 1ull << 17;
inline constexpr FieldSet noteViewerMode = 1ull << 18;
inline constexpr FieldSet noteViewerDraft = 1ull << 19;
inline constexpr FieldSet noteActionStatus = 1ull << 20;
inline constexpr FieldSet editingTaskId = 1ull << 21;
inline constexpr FieldSet editingNoteId = 1ull << 22;
inline constexpr FieldSet taskDraft = 1ull << 23;
inline constexpr FieldSet noteDraft = 1ull << 24;
inline constexpr FieldSet today = 1ull << 25;  // the current UTC date, moved by the clock
inline constexpr FieldSet assistantCollapsed = 1ull << 26;
inline constexpr FieldSet notice = 1ull << 27;  // the notice at the foot of the window
inline constexpr FieldSet quickAddTasks = 1ull << 28;  // the quick-add field above the task table
inline constexpr FieldSet quickAddDay = 1ull << 29;    // the one in the calendar's day panel
inline constexpr FieldSet history = 1ull << 30;  // the changes that can be undone and redone
inline constexpr FieldSet searchQuery = 1ull << 31;
inline constexpr FieldSet snapshotDialog = 1ull << 32;  // the History dialog and its preview
// The current provider's base URL, model and listed models.
inline constexpr FieldSet aiConnection = 1ull << 33;
// Bits from here up belong to the views' own state.
inline constexpr FieldSet firstViewBit = 1ull << 48;
}  // namespace field

// The fields each derived value is computed from; a view that shows one reads these.
namespace inputs {
inline constexpr FieldSet taskOrder = field::tasks | field::sort | field::language;
inline constexpr FieldSet tasks = taskOrder | field::filters | field::searchQuery;
inline constexpr FieldSet notes = field::notes | field::filters | field::searchQuery;
inline constexpr FieldSet stats = field::tasks | field::notes | field::today;
inline constexpr FieldSet tagOptions = field::tasks | field::notes | field::language;
inline constexpr FieldSet optionLists = field::language;
inline constexpr FieldSet calendarCells =
    field::calendar | field::tasks | field::language | field::today;
inline constexpr FieldSet selectedDateTasks =
    field::tasks | field::selectedCalendarDate | field::language;
inline constexpr FieldSet calendarMonthStats = field::calendar | field::tasks;
inline constexpr FieldSet weekdays = field::language;
inline constexpr FieldSet monthLabel = field::calendar | field::language;
// Undo and redo are offered while no dialog is open.
inline constexpr FieldSet undoOffer = field::history | field::taskModalOpen | field::noteModalOpen |
                                      field::noteViewerOpen | field::filterModalOpen;
}  // namespace inputs

}  // namespace tessellon

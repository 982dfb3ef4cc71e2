#include "views/regions.hpp"

#include <array>

#include "views/calendar_views.hpp"
#include "views/dialog_views.hpp"
#include "views/frame_views.hpp"
#include "views/quick_add_views.hpp"
#include "views/table_views.hpp"

namespace tessellon {
namespace {

// A row shows its record and words of the current language; the search's marks in it count in
// its fingerprint, so that a keystroke draws again only the rows whose marks it moves.
constexpr std::array kTaskRows{RowList{"task-rows", inputs::tasks, field::language, taskRows, ViewId::tasks}};
constexpr std::array kNoteRows{RowList{"note-rows", inputs::notes, field::language, noteRows, ViewId::notes}};

// A week shows its days' tasks, dimmed when the search leaves them out, the selection, today and
// the days' names; an item of the selected day shows its task in words of the current language.
// A week's fingerprint is its markup, so a keystroke of the search sends only the weeks whose
// chips it dims or brightens.
constexpr std::array kCalendarRows{
    RowList{"calendar-weeks",
            inputs::calendarCells | field::selectedCalendarDate | field::searchQuery,
            field::language, calendarWeeks, ViewId::calendar},
    RowList{"calendar-day-tasks", inputs::selectedDateTasks, field::language, calendarDayTasks,
            ViewId::calendar},
};

constexpr std::array kRegions{
    Region{"app", "", 0, renderAppShell},
    Region{"topbar", "app", field::language | inputs::undoOffer, renderTopBar},
    Region{"sidebar", "app", field::language | field::view | inputs::stats, renderSidebar},
    Region{"clock", "sidebar", field::language | kClockField, renderClock},
    // The header shows the sort and, by view, is drawn or not; each pane marks itself active.
    Region{"workspace", "app", field::language | field::view | field::sort, renderWorkspacePanel},
    Region{"search", "workspace",
           field::language | field::view | field::searchQuery | inputs::tasks | inputs::notes,
           renderSearchBox},
    Region{"task-pane", "workspace", field::view | field::language | inputs::tasks,
           renderTaskPane, kTaskRows},
    Region{"quick-add-tasks", "task-pane", field::language | field::today | field::quickAddTasks,
           renderTaskQuickAdd},
    Region{"note-pane", "workspace", field::view | field::language | inputs::notes,
           renderNotePane, kNoteRows},
    Region{"calendar", "workspace",
           field::view | field::language | inputs::monthLabel | inputs::calendarMonthStats |
               field::selectedCalendarDate | inputs::selectedDateTasks,
           renderCalendarPane, kCalendarRows},
    Region{"quick-add-day", "calendar", field::language | field::today | field::quickAddDay,
           renderDayQuickAdd},
    Region{"assistant", "app",
           field::language | field::aiProvider | field::apiKeyInput | field::aiPrompt |
               field::aiStatus | field::aiOutput | field::aiBusy | field::assistantCollapsed |
               field::aiConnection,
           renderAssistantPanel},
    Region{"notice", "app", field::language | field::notice | inputs::undoOffer, renderNotice},
    Region{"task-editor", "app",
           field::language | field::taskModalOpen | field::editingTaskId | field::taskDraft |
               field::aiBusy,
           renderTaskEditor},
    Region{"note-editor", "app",
           field::language | field::noteModalOpen | field::editingNoteId | field::noteDraft |
               field::noteActionStatus | field::aiBusy,
           renderNoteEditor},
    Region{"note-viewer", "app",
           field::language | field::noteViewerOpen | field::noteViewerMode |
               field::noteViewerDraft | field::noteActionStatus,
           renderNoteViewer},
    Region{"filter-dialog", "app",
           field::language | field::filterModalOpen | field::view | inputs::tagOptions |
               kPendingFiltersField,
           renderFilterDialog},
    Region{"shortcuts-dialog", "app", field::language | kShortcutsField, renderShortcutsDialog},
    Region{"snapshot-dialog", "app", field::language | field::snapshotDialog,
           renderSnapshotDialog},
};

}  // namespace

std::span<const Region> regions() { return kRegions; }

}  // namespace tessellon

#include "views/regions.hpp"

#include <array>

#include "views/dialog_views.hpp"
#include "views/frame_views.hpp"
#include "views/table_views.hpp"

namespace tessellon {
namespace {

constexpr std::array kRegions{
    Region{"app", "", 0, renderAppShell},
    Region{"topbar", "app", field::language, renderTopBar},
    Region{"sidebar", "app", field::language | field::view | field::tasks | field::notes,
           renderSidebar},
    Region{"clock", "sidebar", field::language | kClockField, renderClock},
    // The header shows the sort and, by view, is drawn or not; each pane marks itself active.
    Region{"workspace", "app", field::language | field::view | field::sort, renderWorkspacePanel},
    Region{"task-pane", "workspace",
           field::view | inputs::tasks | inputs::optionLists | field::aiBusy, renderTaskPane},
    Region{"note-pane", "workspace", field::view | field::language | inputs::notes, renderNotePane},
    Region{"assistant", "app",
           field::language | field::aiProvider | field::apiKeyInput | field::aiPrompt |
               field::aiStatus | field::aiOutput | field::aiBusy,
           renderAssistantPanel},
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
};

}  // namespace

std::span<const Region> regions() { return kRegions; }

}  // namespace tessellon

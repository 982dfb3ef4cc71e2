#pragma once

#include "views/regions.hpp"

namespace tessellon {

// Each draws its slot, empty while the dialog is closed. The frame holds the slots in this order,
// which is also the order in which open dialogs stack, later ones above.
Html renderTaskEditor(const ViewContext& context);
Html renderNoteEditor(const ViewContext& context);
Html renderNoteViewer(const ViewContext& context);
Html renderFilterDialog(const ViewContext& context);
Html renderShortcutsDialog(const ViewContext& context);
Html renderSnapshotDialog(const ViewContext& context);

}  // namespace tessellon

/*
 * Maps each view to its text and its label key through one table, and reads a view back from that
 * text.
 */
#include "workspace/view_id.hpp"

namespace tessellon {
namespace {

struct ViewEntry {
  ViewId view;
  std::string_view text;
  MessageKey label;
};

constexpr ViewEntry kViews[] = {
    {ViewId::tasks, "tasks", "tasks"},
    {ViewId::notes, "notes", "notes"},
    {ViewId::calendar, "calendar", "calendar"},
};

// The entry lives in a static table, so the text view taken from it stays valid; an unlisted value
// falls back to tasks.
const ViewEntry& entryOf(ViewId view) {
  for (const ViewEntry& entry : kViews) {
    if (entry.view == view) return entry;
  }
  return kViews[0];
}

}  // namespace

std::string_view viewIdText(ViewId view) { return entryOf(view).text; }

MessageKey viewLabelKey(ViewId view) { return entryOf(view).label; }

std::optional<ViewId> parseViewId(std::string_view text) {
  for (const ViewEntry& entry : kViews) {
    if (entry.text == text) return entry.view;
  }
  return std::nullopt;
}

}  // namespace tessellon

#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "views/html.hpp"
#include "views/row_list.hpp"
#include "workspace/fields.hpp"
#include "workspace/task_query.hpp"

namespace tessellon {

class WorkspaceViewModel;
class LocaleServices;

// The views' only state of their own: the frame's clock instant, the filter dialog's working
// copy of the filters, which reaches the view-model only on Apply or Reset, and whether the
// shortcuts overlay is open.
struct ShellState {
  std::int64_t clockInstantMs = 0;
  TaskFilters pendingFilters{};
  bool shortcutsOpen = false;
};
inline constexpr FieldSet kClockField = field::firstViewBit;
inline constexpr FieldSet kPendingFiltersField = field::firstViewBit << 1;
inline constexpr FieldSet kShortcutsField = field::firstViewBit << 2;

// What a command changed of the views' own state, as their bits.
inline FieldSet shellChanges(const ShellState& before, const ShellState& after) {
  return (before.pendingFilters == after.pendingFilters ? 0 : kPendingFiltersField) |
         (before.shortcutsOpen == after.shortcutsOpen ? 0 : kShortcutsField);
}

struct ViewContext {
  const WorkspaceViewModel& vm;
  const LocaleServices& locale;
  const ShellState& shell;
};

// A part of the page that is drawn as a whole and replaced as a whole. Its element carries
// data-region="name". `reads` lists the fields its own markup shows; a region inside another is
// drawn again with its parent, so the parent's `reads` leave out what only the inner one shows.
// Its row lists travel apart: it always draws their containers, empty.
struct Region {
  std::string_view name;
  std::string_view parent;
  FieldSet reads;
  Html (*render)(const ViewContext&);
  std::span<const RowList> rowLists = {};
};

// Every region, each parent before the regions inside it; the first is the whole frame.
std::span<const Region> regions();

}  // namespace tessellon

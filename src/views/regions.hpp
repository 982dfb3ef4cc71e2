#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "views/html.hpp"
#include "workspace/fields.hpp"
#include "workspace/task_query.hpp"

namespace tessellon {

class WorkspaceViewModel;
class LocaleServices;

// The views' only state of their own: the frame's clock instant and the filter dialog's working
// copy of the filters, which reaches the view-model only on Apply or Reset.
struct ShellState {
  std::int64_t clockInstantMs = 0;
  TaskFilters pendingFilters{};
};
inline constexpr FieldSet kClockField = field::firstViewBit;
inline constexpr FieldSet kPendingFiltersField = field::firstViewBit << 1;

struct ViewContext {
  const WorkspaceViewModel& vm;
  const LocaleServices& locale;
  const ShellState& shell;
};

// A part of the page that is drawn as a whole and replaced as a whole. Its element carries
// data-region="name". `reads` lists the fields its own markup shows; a region inside another is
// drawn again with its parent, so the parent's `reads` leave out what only the inner one shows.
struct Region {
  std::string_view name;
  std::string_view parent;
  FieldSet reads;
  Html (*render)(const ViewContext&);
};

// Every region, each parent before the regions inside it; the first is the whole frame.
std::span<const Region> regions();

}  // namespace tessellon

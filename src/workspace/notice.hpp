#pragma once

#include <optional>
#include <variant>

#include "workspace/change_label.hpp"
#include "workspace/export_notice.hpp"

namespace tessellon {

// The short notice after a change the user may want back, with its Undo.
struct ChangeNotice {
  ChangeLabel change;

  bool operator==(const ChangeNotice&) const = default;
};

// What the notice at the foot of the window says: one at a time, the latest.
using Notice = std::variant<ExportNotice, ChangeNotice>;

// The notice shown, when it is one of this kind.
template <typename Kind>
const Kind* shownNotice(const std::optional<Notice>& notice) {
  return notice ? std::get_if<Kind>(&*notice) : nullptr;
}

}  // namespace tessellon

#include "workspace/view_id.hpp"

#include <array>
#include <utility>

namespace tessellon {
namespace {

constexpr std::array<std::pair<ViewId, std::string_view>, 3> kViews{{
    {ViewId::tasks, "tasks"},
    {ViewId::notes, "notes"},
    {ViewId::calendar, "calendar"},
}};

}  // namespace

std::string_view viewIdText(ViewId view) {
  for (const auto& [id, text] : kViews) {
    if (id == view) return text;
  }
  return kViews.front().second;
}

std::optional<ViewId> parseViewId(std::string_view text) {
  for (const auto& [id, name] : kViews) {
    if (name == text) return id;
  }
  return std::nullopt;
}

}  // namespace tessellon

#pragma once

#include <optional>
#include <string_view>

namespace tessellon {

enum class ViewId { tasks, notes, calendar };

std::string_view viewIdText(ViewId view);
std::optional<ViewId> parseViewId(std::string_view text);

}  // namespace tessellon

#pragma once

#include <optional>
#include <string_view>

#include "localisation/message_catalogue.hpp"

namespace tessellon {

enum class ViewId { tasks, notes, calendar };

std::string_view viewIdText(ViewId view);
// The catalogue key of the view's name in the navigation.
MessageKey viewLabelKey(ViewId view);
std::optional<ViewId> parseViewId(std::string_view text);

}  // namespace tessellon

/*
 * Declares the render functions of the page's frame, whose shared signature lets the region table
 * in regions.cpp hold them as pointers.
 */
#pragma once

#include "views/regions.hpp"

namespace tessellon {

Html renderAppShell(const ViewContext& context);
Html renderTopBar(const ViewContext& context);
Html renderSidebar(const ViewContext& context);
Html renderClock(const ViewContext& context);
Html renderWorkspacePanel(const ViewContext& context);
Html renderAssistantPanel(const ViewContext& context);
Html renderNotice(const ViewContext& context);

}  // namespace tessellon

#include "views/regions.hpp"

#include <array>

#include "views/frame_views.hpp"

namespace tessellon {
namespace {

constexpr std::array kRegions{
    Region{"app", "", 0, renderAppShell},
    Region{"topbar", "app", field::language, renderTopBar},
    Region{"sidebar", "app", field::language | field::view | inputs::stats, renderSidebar},
    Region{"clock", "sidebar", field::language | kClockField, renderClock},
    Region{"workspace", "app", field::language | field::view, renderWorkspacePanel},
    Region{"assistant", "app",
           field::language | field::aiProvider | field::apiKeyInput | field::aiPrompt |
               field::aiStatus | field::aiOutput | field::aiBusy,
           renderAssistantPanel},
};

}  // namespace

std::span<const Region> regions() { return kRegions; }

}  // namespace tessellon

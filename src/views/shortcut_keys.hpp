#pragma once

#include <array>
#include <string_view>

#include "localisation/message_catalogue.hpp"

namespace tessellon {

// A key the page acts on, as the runtime names it ("Ctrl+Shift+Z", "Delete"), with what it does.
// `keys` is also what a control declares in data-shortcut: several keys are separated by spaces.
struct Shortcut {
  std::string_view keys;
  MessageKey action;
};

inline constexpr Shortcut kNewRecordKeys{"Ctrl+N", "shortcutNew"};
inline constexpr Shortcut kSearchKeys{"Ctrl+F Ctrl+K", "shortcutSearch"};
inline constexpr Shortcut kClearSearchKeys{"Escape", "shortcutClearSearch"};
inline constexpr Shortcut kSaveKeys{"Ctrl+S", "shortcutSave"};
inline constexpr Shortcut kUndoKeys{"Ctrl+Z", "shortcutUndo"};
inline constexpr Shortcut kRedoKeys{"Ctrl+Shift+Z Ctrl+Y", "shortcutRedo"};
inline constexpr Shortcut kShortcutListKeys{"Ctrl+?", "shortcutList"};
// The runtime moves between a table's rows itself.
inline constexpr Shortcut kRowMoveKeys{"Up Down", "shortcutRows"};
inline constexpr Shortcut kTickRowKeys{"Space", "shortcutTick"};
inline constexpr Shortcut kDeleteRowKeys{"Delete", "shortcutDelete"};
// The desktop window's own: the page never sees them.
inline constexpr Shortcut kQuitKeys{"Ctrl+Q", "shortcutQuit"};
inline constexpr Shortcut kCloseWindowKeys{"Ctrl+W", "shortcutCloseWindow"};

// What the shortcuts overlay lists, in this order.
inline constexpr std::array kShortcutList{
    kNewRecordKeys,    kSearchKeys,  kClearSearchKeys, kSaveKeys,      kUndoKeys, kRedoKeys,
    kShortcutListKeys, kRowMoveKeys, kTickRowKeys,     kDeleteRowKeys, kQuitKeys, kCloseWindowKeys,
};

}  // namespace tessellon

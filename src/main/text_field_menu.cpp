/*
 * Replaces WebKit's context menu in editable fields with four stock actions under the program's
 * own labels. The actions are WebKit's own, so it carries them out and no handler is needed here;
 * the language is asked for at each opening, so a change shows in the next menu.
 */
#include "main/text_field_menu.hpp"

#include <string>

#include "localisation/message_catalogue.hpp"

namespace tessellon {
namespace {

struct MenuEntry {
  WebKitContextMenuAction action;
  MessageKey labelKey;
};

constexpr MenuEntry kTextFieldMenu[] = {
    {WEBKIT_CONTEXT_MENU_ACTION_CUT, "menuCut"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, "menuCopy"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE, "menuPaste"},
    {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, "menuSelectAll"},
};

gboolean onContextMenu(WebKitWebView* /*view*/, WebKitContextMenu* menu, GdkEvent* /*event*/,
                       WebKitHitTestResult* hit, gpointer data) noexcept {
  // TRUE tells WebKit the event is dealt with, so no menu opens; FALSE at the end lets it show the
  // menu as refilled here.
  if (!webkit_hit_test_result_context_is_editable(hit)) return TRUE;
  const std::string language = (*static_cast<const InterfaceLanguage*>(data))();
  webkit_context_menu_remove_all(menu);
  for (const MenuEntry& entry : kTextFieldMenu) {
    // The separator goes in just before Select All, setting it apart from the clipboard actions.
    if (entry.action == WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL) {
      webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
    }
    const std::string label = lookupMessage(language, entry.labelKey);
    webkit_context_menu_append(
        menu, webkit_context_menu_item_new_from_stock_action_with_label(entry.action, label.c_str()));
  }
  return FALSE;
}

}  // namespace

void offerTextFieldMenu(WebKitWebView* view, const InterfaceLanguage& language) {
  g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu),
                   const_cast<InterfaceLanguage*>(&language));
}

}  // namespace tessellon

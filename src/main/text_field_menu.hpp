#pragma once

#include <webkit2/webkit2.h>

#include "main/interface_language.hpp"

namespace tessellon {

// A right-click in a text field offers Cut, Copy, Paste and Select All in the interface's
// language; anywhere else it opens no menu, since the page has nothing to offer there (WebKit's
// own menu would offer reloading and navigating). `language` must outlive the view.
void offerTextFieldMenu(WebKitWebView* view, const InterfaceLanguage& language);

}  // namespace tessellon

#pragma once

#include <webkit2/webkit2.h>

namespace tessellon {

// WebKit hands the page a click as soon as it comes, while the keys before it wait until the page
// has taken the previous key: a busy page would see the click first. Each key pressed in the view
// is announced to the page before WebKit passes it on, so that the page can hold a click until the
// keys typed before it have arrived.
void announceKeyPresses(WebKitWebView* view);

}  // namespace tessellon

#pragma once

#include <webkit2/webkit2.h>

namespace tessellon {

// WebKit hands the page a click as soon as it comes, while the keys before it wait until the page
// has taken the previous key: a busy page would see the click first. Before WebKit passes a mouse
// press on, the page is told how many keys have been pressed in the view so far, so that it can
// hold the click until those keys have arrived. Told at a press rather than at every key, it costs
// a typed key nothing.
void announceKeysBeforePresses(WebKitWebView* view);

}  // namespace tessellon

#pragma once

#include <webkit2/webkit2.h>

namespace tessellon {

// The page's alerts and confirmations are the program's own dialogs, modal to the window and
// titled with the product name, their buttons named as the page asks. The page posts
// {kind: "alert" | "confirm", text, accept, cancel} to the `tessellonDialog` handler of `manager`;
// a confirmation is answered with true only when the accepting button was chosen, an alert once
// it is dismissed. Only the compiled-in page showing in `view` is answered.
void showPageDialogs(WebKitUserContentManager* manager, WebKitWebView* view);

}  // namespace tessellon

#pragma once

#include <webkit/webkit.h>

namespace tessellon {

// The compiled-in page is served as app://tessellon/…, a scheme registered as secure.
inline constexpr const char* kPageScheme = "app";
inline constexpr const char* kPageUri = "app://tessellon/index.html";

void registerPageScheme(WebKitWebContext* context);

// Whether a navigation stays on the compiled-in page.
bool isPageUri(const char* uri);

}  // namespace tessellon

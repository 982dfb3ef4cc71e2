#pragma once

#include <webkit2/webkit2.h>

#include "main/file_from_page.hpp"

namespace tessellon {

// The compiled-in page is served as app://tessellon/…, a scheme registered as secure.
inline constexpr const char* kPageScheme = "app";
inline constexpr const char* kPageUri = "app://tessellon/index.html";

// Serves the page's files, and hands a file the page posts to app://tessellon/file to
// `receiver`, which must outlive the context.
void registerPageScheme(WebKitWebContext* context, const FileReceiver& receiver);

// Whether a navigation stays on the compiled-in page.
bool isPageUri(const char* uri);

}  // namespace tessellon

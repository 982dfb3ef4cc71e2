#pragma once

#include <filesystem>

#include <webkit2/webkit2.h>

#include "main/interface_language.hpp"

namespace tessellon {

// The page's file input (the Import button's) opens the program's own chooser: modal to the
// window, titled with the import action in the interface's language, offering JSON backups or
// all files, and starting in `folder`, where exports are written. `language` must outlive the
// view.
void chooseImportFiles(WebKitWebView* view, const InterfaceLanguage& language,
                       std::filesystem::path folder);

}  // namespace tessellon

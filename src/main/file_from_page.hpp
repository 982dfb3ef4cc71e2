#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui_effects.hpp"

namespace tessellon {

// Takes a file the page sends in answer to the question it names, and gives back the answer to
// send the page (JSON text). Must not throw: it is called from GLib.
using FileReceiver = std::function<std::string(std::uint64_t question, FileReading file)>;

// Serves a POST to app://tessellon/file?question=N: reads its body without blocking the window,
// refusing it (413, unread where its length is declared) once it passes the import limit, and
// hands it, or the refusal, to `receiver`.
void receiveFileFromPage(WebKitURISchemeRequest* request, const FileReceiver& receiver);

}  // namespace tessellon

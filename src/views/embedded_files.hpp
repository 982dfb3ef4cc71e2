#pragma once

#include <string_view>

namespace tessellon {

// The page's files, compiled into the program: "/index.html" and the script and stylesheet it
// names, whose names carry a hash of their content.
struct EmbeddedFile {
  std::string_view path;
  std::string_view mediaType;
  std::string_view content;
};

// nullptr when no file has that request path.
const EmbeddedFile* findEmbeddedFile(std::string_view path);

// Sent with every served document: only the program's own script and style may run.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
    "connect-src 'self'; font-src 'self'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

}  // namespace tessellon

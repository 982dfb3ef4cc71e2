#pragma once

#include <string>
#include <string_view>

#include "records/drafts.hpp"

namespace tessellon {

// Title, tag and content all blank after trimming.
bool isBlankNote(const NoteDraft& note);

// Five lines for the clipboard, labelled in `language`: title, tag, an empty line, the content
// label, the content; a blank value shows as the empty mark.
std::string noteCopyText(const NoteDraft& note, std::string_view language);

}  // namespace tessellon

/*
 * Tests whether a note draft is blank and lays one out as labelled plain text, trimming each value
 * in both cases.
 */
#include "workspace/note_copy_text.hpp"

#include "localisation/message_catalogue.hpp"
#include "records/trim.hpp"

namespace tessellon {

bool isBlankNote(const NoteDraft& note) {
  return trimText(note.title).empty() && trimText(note.tag).empty() &&
         trimText(note.content).empty();
}

std::string noteCopyText(const NoteDraft& note, std::string_view language) {
  const auto valueOf = [&](std::string_view text) {
    std::string trimmed = trimText(text);
    // The empty mark is looked up in the same language as the labels, so a value of spaces alone
    // shows it too.
    return trimmed.empty() ? lookupMessage(language, "empty") : trimmed;
  };
  const auto label = [&](MessageKey key) { return lookupMessage(language, key) + ":"; };
  return label("title") + " " + valueOf(note.title) + "\n" + label("tag") + " " +
         valueOf(note.tag) + "\n\n" + label("content") + "\n" + valueOf(note.content);
}

}  // namespace tessellon

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assistant/chat_client.hpp"
#include "records/drafts.hpp"

namespace tessellon {

// The system message and the user payload for the note draft (its fields are trimmed here).
std::vector<ChatMessage> noteSummaryMessages(std::string_view language, const NoteDraft& draft);

struct NoteSummary {
  std::string title;  // empty when the reply gave none
  std::string tag;

  bool operator==(const NoteSummary&) const = default;
};

// Nothing when the reply holds no JSON object or gives neither a title nor a tag.
std::optional<NoteSummary> readNoteSummaryReply(std::string_view reply);

// The draft as it is now, with the summary's non-empty fields in place.
void applyNoteSummary(NoteDraft& draft, const NoteSummary& summary);

// The output area's text: {"title", "tag"} indented, each the summary's value or, where that is
// empty, the draft's as typed when the operation started.
std::string noteSummaryOutput(const NoteSummary& summary, const NoteDraft& draftAtStart);

// The tag of a reply: `tags` as a list (elements trimmed, empty ones dropped, joined by ", ") or
// as a text, else `tag` as a text, trimmed. A `tags` of either kind decides even when empty.
std::string collectNoteTags(const Json& value);

}  // namespace tessellon

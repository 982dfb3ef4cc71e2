/*
 * Asks for a title and a tag for a note and brings the answer back into the draft. The reply is
 * parsed into a summary in which an empty member means that nothing was given; applying it and
 * showing it both keep the draft's own value in that case. A summary with neither member is
 * refused while reading, so the later steps have at least one value to work with.
 */
#include "assistant/note_summary.hpp"

#include "assistant/ai_protocol.hpp"
#include "assistant/reply_json.hpp"
#include "localisation/language_values.hpp"
#include "records/coercion.hpp"
#include "records/js_number.hpp"
#include "records/json_indented.hpp"
#include "records/trim.hpp"

namespace tessellon {
namespace {

// Texts and numbers; other elements give nothing.
std::string elementText(const Json& element) {
  if (element.is_string()) return element.get<std::string>();
  if (element.is_number()) return jsonNumberText(element.get<double>());
  return {};
}

}  // namespace

std::vector<ChatMessage> noteSummaryMessages(std::string_view language, const NoteDraft& draft) {
  Json payload = Json::object();
  payload["language"] = aiLanguageName(language);
  payload["content"] = trimText(draft.content);
  payload["existingTitle"] = trimText(draft.title);
  payload["existingTag"] = trimText(draft.tag);
  const std::string languageName(aiLanguageName(language));
  return {{"system",
           "You are a note assistant. Summarize the note content and return pure JSON with keys: "
           "title, tag. title should be concise. tag should be one short category label. Keep "
           "JSON keys in English exactly as specified, but write all natural-language values in " +
               languageName + ". " + languageInstruction(language)},
          {"user", dumpCompact(payload)}};
}

std::optional<NoteSummary> readNoteSummaryReply(std::string_view reply) {
  const std::optional<Json> value = parseReplyJson(reply);
  // Valid JSON of another kind, such as a bare list or text, is refused like an unreadable reply.
  if (!value || !value->is_object()) return std::nullopt;
  NoteSummary summary{.title = readTextMember(findMember(*value, "title")),
                      .tag = collectNoteTags(*value)};
  // One of the two is enough; the other stays empty and leaves the draft's value alone.
  if (summary.title.empty() && summary.tag.empty()) return std::nullopt;
  return summary;
}

void applyNoteSummary(NoteDraft& draft, const NoteSummary& summary) {
  if (!summary.title.empty()) draft.title = summary.title;
  if (!summary.tag.empty()) draft.tag = summary.tag;
}

std::string noteSummaryOutput(const NoteSummary& summary, const NoteDraft& draftAtStart) {
  Json shown = Json::object();
  // Falls back to the draft as it was when the operation began, not to what may have been typed
  // since.
  shown["title"] = summary.title.empty() ? draftAtStart.title : summary.title;
  shown["tag"] = summary.tag.empty() ? draftAtStart.tag : summary.tag;
  return dumpIndented(shown);
}

std::string collectNoteTags(const Json& value) {
  // `tags` goes before `tag`. A list or a text there settles the result even when it comes out
  // empty; only a missing `tags` or one of another type lets `tag` be read.
  if (const Json* tags = findMember(value, "tags"); tags != nullptr) {
    if (tags->is_array()) {
      std::string joined;
      for (const Json& element : *tags) {
        const std::string text = trimText(elementText(element));
        // Skipped before the separator is added, so no stray comma appears: ["work ", "", null,
        // "home"] gives "work, home".
        if (text.empty()) continue;
        if (!joined.empty()) joined += ", ";
        joined += text;
      }
      return joined;
    }
    if (tags->is_string()) return trimText(tags->get_ref<const std::string&>());
  }
  const Json* tag = findMember(value, "tag");
  return tag != nullptr && tag->is_string() ? trimText(tag->get_ref<const std::string&>())
                                            : std::string();
}

}  // namespace tessellon

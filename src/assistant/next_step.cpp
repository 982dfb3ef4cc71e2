/*
 * Asks for one concrete next step and a learning tip for a task, and turns the reply into the text
 * to show. The reply is read leniently: each of the two lines is looked up under several member
 * names, cleaned, and replaced by a catalogue text when nothing is left, so an unreadable reply
 * still gives a complete output.
 */
#include "assistant/next_step.hpp"

#include <initializer_list>

#include "assistant/ai_protocol.hpp"
#include "assistant/reply_json.hpp"
#include "localisation/language_values.hpp"
#include "localisation/message_catalogue.hpp"
#include "records/coercion.hpp"
#include "records/text_units.hpp"
#include "records/trim.hpp"

namespace tessellon {
namespace {

constexpr std::size_t kMaxHintUnits = 72;

// The first member that is set, else nullptr.
const Json* firstSet(const Json& value, std::initializer_list<std::string_view> names) {
  // The order of the names is their precedence. The choice is made before cleaning, so a chosen
  // member that cleans down to nothing leads to the fallback, not to the next name.
  for (std::string_view name : names) {
    const Json* member = findMember(value, name);
    if (isSet(member)) return member;
  }
  return nullptr;
}

bool isListMarker(char c) {
  // All of these are ASCII, and no such byte occurs inside a multi-byte UTF-8 character, so
  // removing them from the front cannot split one.
  return c == '-' || (c >= '0' && c <= '9') || c == '.' || c == ')' || c == ' ';
}

}  // namespace

std::vector<ChatMessage> nextStepMessages(std::string_view language, std::string_view today,
                                          const Task& task) {
  Json payload = Json::object();
  payload["language"] = aiLanguageName(language);
  payload["today"] = today;
  payload["task"] = {{"title", task.title},
                     {"description", task.description},
                     {"dueDate", task.dueDate},
                     {"priority", task.priority},
                     {"status", task.status}};
  const std::string languageName(aiLanguageName(language));
  return {{"system",
           "You are an execution coach. Return pure JSON with keys: nextStep, learningTip. "
           "nextStep must be one concrete action with verb + deliverable + channel/tool + "
           "timebox. learningTip must be one practical learning suggestion tied to this task. "
           "Keep each line concise, ideally under 18 words. Keep JSON keys in English exactly as "
           "specified, but write all natural-language values in " +
               languageName + ". " + languageInstruction(language)},
          {"user", dumpCompact(payload)}};
}

std::string nextStepOutput(std::string_view language, std::string_view taskTitle,
                           std::string_view reply) {
  // A reply that cannot be parsed becomes a null value, in which no member is found, so both lines
  // take their fallbacks.
  const Json value = parseReplyJson(reply).value_or(Json());
  const std::string next = cleanHintLine(firstSet(value, {"nextStep", "next", "action"}),
                                         lookupMessage(language, "aiNextFallback"));
  const std::string tip = cleanHintLine(firstSet(value, {"learningTip", "learning", "studyTip"}),
                                        lookupMessage(language, "aiLearningFallback"));
  return lookupMessage(language, "title") + ": " + std::string(taskTitle) + "\n\n" +
         lookupMessage(language, "aiNextPrefix") + ":\n" + next + "\n\n" +
         lookupMessage(language, "aiLearningPrefix") + ":\n" + tip;
}

std::string cleanHintLine(const Json* member, std::string_view fallback) {
  const std::string line = collapseSpaces(coerceText(member));
  // A view into `line`, which therefore has to stay a named local until the result is copied out.
  // "- 2) Call the bank" loses its first five characters and becomes "Call the bank".
  std::string_view rest = line;
  while (!rest.empty() && isListMarker(rest.front())) rest.remove_prefix(1);
  if (rest.empty()) return std::string(fallback);
  // Shortened after the markers are gone, so they do not count towards the limit.
  return shortenToUtf16Units(rest, kMaxHintUnits);
}

}  // namespace tessellon

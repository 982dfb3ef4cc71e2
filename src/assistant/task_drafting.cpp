/*
 * Builds the prompt that turns a brief into one task, reads the model's reply into a draft, and
 * decides which due date a fill keeps. The request pairs a system message that fixes the JSON keys
 * with a payload of context and the brief; the reply is then taken field by field through the
 * rules in kTaskDraftFields. The date check stands apart from both: it scans a text with small
 * patterns and a word list, and chooseFilledDueDate acts on its answer.
 */
#include "assistant/task_drafting.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <unordered_set>

#include "assistant/ai_protocol.hpp"
#include "assistant/reply_json.hpp"
#include "localisation/language_values.hpp"
#include "records/coercion.hpp"
#include "records/field_rules.hpp"
#include "records/json_indented.hpp"
#include "records/priority_status.hpp"
#include "records/record_fields.hpp"
#include "records/trim.hpp"

namespace tessellon {
namespace {

constexpr std::size_t kMaxKnownTags = 25;

// Looked for as plain substrings of the lowercased text, so the English entries must be in lower
// case. No word boundary is asked for: "mondays" counts as well as "monday".
constexpr std::array<std::string_view, 28> kDateWords{
    "今天",   "明天",    "后天",      "本周",      "下周",      "下个月",     "月底",
    "月初",   "周一",    "周二",      "周三",      "周四",      "周五",       "周六",
    "周日",   "today",   "tomorrow",  "next week", "this week", "next month", "end of month",
    "monday", "tuesday", "wednesday", "thursday",  "friday",    "saturday",   "sunday"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes of characters outside ASCII are not word characters, so a date written directly against
// Chinese text still stands on word boundaries.
bool isWordChar(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// One element of a date pattern: a run of digits or one of a few separator characters.
struct PatternPart {
  int minDigits = 0;  // 0 for a separator
  int maxDigits = 0;
  std::string_view separators;
};

constexpr PatternPart digits(int min, int max) { return {min, max, {}}; }
constexpr PatternPart oneOf(std::string_view separators) { return {0, 0, separators}; }

// Only the shape is checked, not the range: "99/99" passes as a month and day. Each separator is
// matched on its own, so the two in a full date may differ.
constexpr std::array kFullDate{digits(4, 4), oneOf("-/"), digits(1, 2), oneOf("-/"), digits(1, 2)};
constexpr std::array kMonthDay{digits(1, 2), oneOf("-/"), digits(1, 2)};
constexpr std::array kTimeOfDay{digits(1, 2), oneOf(":"), digits(2, 2)};

// Matches the parts from `at`, ending on a word boundary, trying every digit count the way a
// backtracking regular expression would.
bool matchesFrom(std::string_view text, std::size_t at, std::span<const PatternPart> parts) {
  // With no parts left, the match stands only if the next character does not continue a word:
  // "12:305" is no time of day, because the 5 follows directly on "12:30".
  if (parts.empty()) return at == text.size() || !isWordChar(text[at]);
  const PatternPart& part = parts.front();
  if (part.maxDigits == 0) {
    return at < text.size() && part.separators.find(text[at]) != std::string_view::npos &&
           matchesFrom(text, at + 1, parts.subspan(1));
  }
  int available = 0;
  while (available < part.maxDigits && at + available < text.size() &&
         isDigit(text[at + available])) {
    ++available;
  }
  // Tries the longest run first, capped at maxDigits. When fewer than minDigits digits are there
  // the loop does not run and the part fails.
  for (int count = available; count >= part.minDigits; --count) {
    if (count > 0 && matchesFrom(text, at + count, parts.subspan(1))) return true;
  }
  return false;
}

// Somewhere in the text, starting on a word boundary.
bool containsPattern(std::string_view text, std::span<const PatternPart> parts) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    // The check on the character before keeps a match from starting inside a longer number: in
    // "112:30" the "12" follows a 1, so no time is found.
    if ((at == 0 || !isWordChar(text[at - 1])) && matchesFrom(text, at, parts)) return true;
  }
  return false;
}

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string taskDraftSystemMessage(std::string_view language) {
  return "You are a task extraction assistant. Convert natural language into one actionable task "
         "JSON. Return pure JSON with keys: title, tag, priority, dueDate, status, description. "
         "Use priority in [High, Medium, Low], status in [Open, In Progress, Done], dueDate in "
         "YYYY-MM-DD or empty string. Keep JSON keys in English exactly as specified, but write "
         "all natural-language values in " +
         std::string(aiLanguageName(language)) + ". " + languageInstruction(language);
}

// A draft field as the reply gives it: the enumerated words read leniently, as a backup's are,
// any other text as a saved draft keeps it.
std::string replyFieldText(FieldRule rule, const Json* member) {
  const std::string text = coerceText(member);
  switch (rule) {
    case FieldRule::priority:
      // Reading the word and writing it back leaves the draft with one of the program's own
      // priority words, however the reply spelt it.
      return std::string(priorityWord(lenientPriority(text)));
    case FieldRule::status:
      return std::string(statusWord(lenientStatus(text)));
    default:
      return savedText(rule, text);
  }
}

}  // namespace

std::vector<std::string> knownTags(const std::vector<Task>& tasks) {
  std::vector<std::string> tags;
  // The views point into the tasks' own strings, not into tags: growing that vector moves its
  // strings, which could leave views of them dangling.
  std::unordered_set<std::string_view> seen;
  for (const Task& task : tasks) {
    if (tags.size() == kMaxKnownTags) break;
    if (!task.tag.empty() && seen.insert(task.tag).second) tags.push_back(task.tag);
  }
  return tags;
}

std::vector<ChatMessage> taskDraftMessages(std::string_view language, std::string_view today,
                                           const std::vector<std::string>& knownTags,
                                           std::string_view brief) {
  // Dumping the payload as JSON escapes quotes and line breaks in the brief. Without today the
  // model would have no date to count "tomorrow" from.
  Json payload = Json::object();
  payload["language"] = aiLanguageName(language);
  payload["today"] = today;
  payload["knownTags"] = knownTags;
  payload["brief"] = brief;
  return {{"system", taskDraftSystemMessage(language)}, {"user", dumpCompact(payload)}};
}

std::optional<TaskDraftReply> readTaskDraftReply(std::string_view reply) {
  const std::optional<Json> value = parseReplyJson(reply);
  // Only the title is required; any other field may be missing, and replyFieldText then decides
  // what the draft gets for it.
  if (!value || !value->is_object() || !isSet(findMember(*value, "title"))) return std::nullopt;
  TaskDraft draft;
  for (const auto& field : kTaskDraftFields) {
    draft.*field.member = replyFieldText(field.edits->rule, findMember(*value, field.name));
  }
  // The output is made from the parsed reply, not from the draft, so it shows values before the
  // field rules and also members the draft does not take.
  return TaskDraftReply{.draft = std::move(draft), .output = dumpIndented(*value)};
}

bool detectDateHint(std::string_view text) {
  const std::string lower = lowerAscii(text);
  if (trimText(lower).empty()) return false;
  return containsPattern(lower, kFullDate) || containsPattern(lower, kMonthDay) ||
         containsPattern(lower, kTimeOfDay) ||
         std::any_of(kDateWords.begin(), kDateWords.end(),
                     [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

std::string chooseFilledDueDate(std::string_view draftDueDate, std::string_view description,
                                std::string replyDueDate) {
  // A date already in the draft survives the description "buy milk" but gives way to the reply's
  // for "buy milk tomorrow".
  if (!draftDueDate.empty() && !detectDateHint(description)) return std::string(draftDueDate);
  return replyDueDate;
}

}  // namespace tessellon

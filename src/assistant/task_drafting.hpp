#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assistant/chat_client.hpp"
#include "records/drafts.hpp"
#include "records/records.hpp"

namespace tessellon {

// The distinct non-empty tags in stored order, exactly as written, at most the first 25.
std::vector<std::string> knownTags(const std::vector<Task>& tasks);

// The system message and the user payload; `brief` is already trimmed.
std::vector<ChatMessage> taskDraftMessages(std::string_view language, std::string_view today,
                                           const std::vector<std::string>& knownTags,
                                           std::string_view brief);

struct TaskDraftReply {
  TaskDraft draft;
  std::string output;  // the reply's JSON object, indented, for the output area
};

// Nothing when the reply holds no JSON object or no title: the draft is incomplete.
std::optional<TaskDraftReply> readTaskDraftReply(std::string_view reply);

// Whether the text names a date or time: a full date, a month and day, a time of day, or one of
// the day words in Chinese or English.
bool detectDateHint(std::string_view text);

// The due date a fill from the description installs: the draft's own when it had one and the
// (trimmed) description names no date, else the reply's, even when that is empty.
std::string chooseFilledDueDate(std::string_view draftDueDate, std::string_view description,
                                std::string replyDueDate);

}  // namespace tessellon

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "assistant/chat_client.hpp"
#include "records/records.hpp"

namespace tessellon {

// The system message and the user payload for one task.
std::vector<ChatMessage> nextStepMessages(std::string_view language, std::string_view today,
                                          const Task& task);

// The output area's text: the task's title, the next step and the learning tip under their
// headings, each line cleaned, or its fallback when the reply gives nothing usable.
std::string nextStepOutput(std::string_view language, std::string_view taskTitle,
                           std::string_view reply);

// One short line of a reply member: white space collapsed, leading list markers and numbers
// removed, cut to 72 UTF-16 units plus "...". The fallback when nothing is left.
std::string cleanHintLine(const Json* member, std::string_view fallback);

}  // namespace tessellon

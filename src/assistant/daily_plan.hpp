#pragma once

#include <string_view>
#include <vector>

#include "assistant/chat_client.hpp"
#include "records/records.hpp"

namespace tessellon {

// The open tasks in stored order, at most the first 40, each with title, dueDate, priority and
// status. An empty list means there is nothing to plan.
Json plannedTasks(const std::vector<Task>& tasks);

// The system message and the user payload for the planned tasks.
std::vector<ChatMessage> dailyPlanMessages(std::string_view language, std::string_view today,
                                           const Json& plannedTasks);

}  // namespace tessellon

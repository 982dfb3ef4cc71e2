/*
 * Picks the open tasks worth sending and wraps them, with the language and the current day, into
 * the two messages that ask for a daily plan. The task list is built separately from the messages,
 * so a caller can see that it is empty before asking.
 */
#include "assistant/daily_plan.hpp"

#include "assistant/ai_protocol.hpp"
#include "localisation/language_values.hpp"
#include "records/priority_status.hpp"

namespace tessellon {
namespace {

constexpr std::size_t kMaxPlannedTasks = 40;

}  // namespace

Json plannedTasks(const std::vector<Task>& tasks) {
  Json planned = Json::array();
  for (const Task& task : tasks) {
    // Counts the tasks taken, not those looked at, so closed ones use up no place: with 10 closed
    // tasks followed by 45 open ones, the first 40 open ones are sent.
    if (planned.size() == kMaxPlannedTasks) break;
    if (!isOpenStatus(task.status)) continue;
    planned.push_back({{"title", task.title},
                       {"dueDate", task.dueDate},
                       {"priority", task.priority},
                       {"status", task.status}});
  }
  return planned;
}

std::vector<ChatMessage> dailyPlanMessages(std::string_view language, std::string_view today,
                                           const Json& plannedTasks) {
  Json payload = Json::object();
  payload["language"] = aiLanguageName(language);
  payload["today"] = today;
  payload["tasks"] = plannedTasks;
  return {{"system",
           "You are a practical productivity assistant. Generate a compact daily plan from tasks. "
           "Include 1) top priorities, 2) urgent deadlines, 3) suggested execution order. Keep it "
           "concise. " +
               languageInstruction(language)},
          {"user", dumpCompact(payload)}};
}

}  // namespace tessellon

#pragma once

#include <optional>
#include <string_view>

namespace tessellon {

enum class Priority { High, Medium, Low };
enum class TaskStatus { Open, InProgress, Done };

inline constexpr Priority kDefaultPriority = Priority::Medium;
inline constexpr TaskStatus kDefaultStatus = TaskStatus::Open;

// "High", "Medium", "Low" / "Open", "In Progress", "Done".
std::string_view priorityWord(Priority priority);
std::string_view statusWord(TaskStatus status);

// Only the exact words.
std::optional<Priority> priorityFromWord(std::string_view word);
std::optional<TaskStatus> statusFromWord(std::string_view word);

// High 3, Medium 2, Low 1; any other word weighs as the default.
int priorityWeight(std::string_view priority);

// A task is open unless its status is "Done".
bool isOpenStatus(std::string_view status);

// For imported records and AI replies: the text lower-cased, not trimmed. "high"/"h" and
// "low"/"l" are understood, anything else is the default.
Priority lenientPriority(std::string_view text);
// "done", "completed", "finish" and "in progress", "progress"; anything else is "Open".
TaskStatus lenientStatus(std::string_view text);

}  // namespace tessellon

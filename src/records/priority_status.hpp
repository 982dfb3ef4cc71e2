#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "localisation/message_catalogue.hpp"

namespace tessellon {

enum class Priority { High, Medium, Low };
enum class TaskStatus { Open, InProgress, Done };

inline constexpr Priority kDefaultPriority = Priority::Medium;
inline constexpr TaskStatus kDefaultStatus = TaskStatus::Open;

// A priority: its stored word, the catalogue key of its label, the class the views give what
// shows it, its weight in orderings, and the lower-case texts the lenient rule reads as it.
struct PriorityWord {
  Priority value;
  std::string_view word;
  MessageKey label;
  std::string_view styleClass;
  int weight;
  std::array<std::string_view, 2> spellings;
};

// A status: its stored word, the catalogue key of its label, whether a task in it is open, and
// the lower-case texts the lenient rule reads as it.
struct StatusWord {
  TaskStatus value;
  std::string_view word;
  MessageKey label;
  bool open;
  std::array<std::string_view, 3> spellings;
};

// In the order the choices are offered.
inline constexpr PriorityWord kPriorityWords[] = {
    {Priority::High, "High", "high", "high", 3, {"high", "h"}},
    {Priority::Medium, "Medium", "medium", "medium", 2, {}},
    {Priority::Low, "Low", "low", "low", 1, {"low", "l"}},
};

inline constexpr StatusWord kStatusWords[] = {
    {TaskStatus::Open, "Open", "open", true, {}},
    {TaskStatus::InProgress, "In Progress", "inProgress", true, {"in progress", "progress"}},
    {TaskStatus::Done, "Done", "done", false, {"done", "completed", "finish"}},
};

// Each table holds its values in their order, so a value's entry is found by its place.
template <typename Entry, std::size_t count>
constexpr bool inValueOrder(const Entry (&table)[count]) {
  for (std::size_t i = 0; i < count; ++i) {
    if (static_cast<std::size_t>(table[i].value) != i) return false;
  }
  return true;
}
static_assert(inValueOrder(kPriorityWords) && inValueOrder(kStatusWords));

constexpr const PriorityWord& priorityEntry(Priority priority) {
  return kPriorityWords[static_cast<std::size_t>(priority)];
}
constexpr const StatusWord& statusEntry(TaskStatus status) {
  return kStatusWords[static_cast<std::size_t>(status)];
}

constexpr std::string_view priorityWord(Priority priority) { return priorityEntry(priority).word; }
constexpr std::string_view statusWord(TaskStatus status) { return statusEntry(status).word; }

// Only the exact words.
std::optional<Priority> priorityFromWord(std::string_view word);
std::optional<TaskStatus> statusFromWord(std::string_view word);

// The entry of the word; the default's for any other text.
const PriorityWord& priorityEntry(std::string_view word);
const StatusWord& statusEntry(std::string_view word);

// The entry's weight: High 3, Medium 2, Low 1; any other word weighs as the default.
int priorityWeight(std::string_view priority);

// A task is open unless its status is "Done".
bool isOpenStatus(std::string_view status);

// For imported records and AI replies: the text lower-cased, not trimmed, read by the entries'
// spellings; anything else is the default.
Priority lenientPriority(std::string_view text);
TaskStatus lenientStatus(std::string_view text);

}  // namespace tessellon

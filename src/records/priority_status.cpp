#include "records/priority_status.hpp"

#include <string>

namespace tessellon {
namespace {

// ASCII lower-casing suffices: apart from the Kelvin sign (to "k"), no character lower-cases to
// ASCII letters, and no accepted word contains a "k".
std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

std::string_view priorityWord(Priority priority) {
  switch (priority) {
    case Priority::High:
      return "High";
    case Priority::Low:
      return "Low";
    case Priority::Medium:
      break;
  }
  return "Medium";
}

std::string_view statusWord(TaskStatus status) {
  switch (status) {
    case TaskStatus::InProgress:
      return "In Progress";
    case TaskStatus::Done:
      return "Done";
    case TaskStatus::Open:
      break;
  }
  return "Open";
}

std::optional<Priority> priorityFromWord(std::string_view word) {
  for (Priority p : {Priority::High, Priority::Medium, Priority::Low}) {
    if (word == priorityWord(p)) return p;
  }
  return std::nullopt;
}

std::optional<TaskStatus> statusFromWord(std::string_view word) {
  for (TaskStatus s : {TaskStatus::Open, TaskStatus::InProgress, TaskStatus::Done}) {
    if (word == statusWord(s)) return s;
  }
  return std::nullopt;
}

int priorityWeight(std::string_view priority) {
  switch (priorityFromWord(priority).value_or(kDefaultPriority)) {
    case Priority::High:
      return 3;
    case Priority::Low:
      return 1;
    case Priority::Medium:
      break;
  }
  return 2;
}

bool isOpenStatus(std::string_view status) { return status != statusWord(TaskStatus::Done); }

Priority lenientPriority(std::string_view text) {
  const std::string lower = lowerAscii(text);
  if (lower == "high" || lower == "h") return Priority::High;
  if (lower == "low" || lower == "l") return Priority::Low;
  return kDefaultPriority;
}

TaskStatus lenientStatus(std::string_view text) {
  const std::string lower = lowerAscii(text);
  if (lower == "done" || lower == "completed" || lower == "finish") return TaskStatus::Done;
  if (lower == "in progress" || lower == "progress") return TaskStatus::InProgress;
  return kDefaultStatus;
}

}  // namespace tessellon

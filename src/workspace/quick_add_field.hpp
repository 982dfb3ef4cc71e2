#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessellon {

// The quick-add fields: above the task table, and in the calendar's day panel, where the selected
// day is the due date unless the phrase names another.
enum class QuickAddPlace { tasks, day };

inline std::string_view quickAddPlaceText(QuickAddPlace place) {
  return place == QuickAddPlace::day ? "day" : "tasks";
}

inline std::optional<QuickAddPlace> parseQuickAddPlace(std::string_view text) {
  if (text == "tasks") return QuickAddPlace::tasks;
  if (text == "day") return QuickAddPlace::day;
  return std::nullopt;
}

// The task the field last added, said under it until the user types again: the table's filters
// may hide it, or it may be due on another day than the one the panel shows.
struct QuickAdded {
  std::string title;
  std::string dueDate;

  bool operator==(const QuickAdded&) const = default;
};

// What the user typed, the recognised texts they chose to keep in the title, and what was added.
struct QuickAddField {
  std::string text{};
  std::vector<std::string> kept{};
  std::optional<QuickAdded> added{};

  bool operator==(const QuickAddField&) const = default;
};

}  // namespace tessellon

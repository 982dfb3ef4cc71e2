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

// What the user typed, and the recognised texts they chose to keep in the title.
struct QuickAddField {
  std::string text;
  std::vector<std::string> kept;

  bool operator==(const QuickAddField&) const = default;
};

}  // namespace tessellon

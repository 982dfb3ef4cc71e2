#pragma once

#include <string>

#include "records/workspace_storage.hpp"

namespace tessellon::testing {

// A workspace of many tasks all titled with one letter, so that any mix of two is seen at once.
inline WorkspaceData workspaceOf(char letter, int tasks) {
  WorkspaceData data;
  data.tasks.reserve(static_cast<std::size_t>(tasks));
  for (int i = 0; i < tasks; ++i) {
    std::string id(1, letter);
    id += std::to_string(i);
    data.tasks.push_back({.id = "task_" + id,
                          .title = id,
                          .description = std::string(200, letter),
                          .createdAt = "2026-01-01T00:00:00.000Z",
                          .updatedAt = "2026-01-01T00:00:00.000Z"});
  }
  return data;
}

inline constexpr int kAlternatingTasks = 10'000;

}  // namespace tessellon::testing

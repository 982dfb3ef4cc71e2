#pragma once

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "platform/file_manager.hpp"

namespace tessellon::testing {

// Keeps each request until the test answers it.
class RecordingFileManager final : public FileManager {
 public:
  void showFile(const std::filesystem::path& file,
                std::function<void(Result<void>)> done) override {
    requests.push_back({file, std::move(done)});
  }

  // Answers the oldest request.
  void answer(Result<void> outcome) {
    auto done = std::move(requests.front().second);
    requests.erase(requests.begin());
    done(std::move(outcome));
  }

  std::vector<std::pair<std::filesystem::path, std::function<void(Result<void>)>>> requests;
};

}  // namespace tessellon::testing

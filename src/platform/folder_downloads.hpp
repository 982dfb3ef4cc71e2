#pragma once

#include <filesystem>

#include "platform/downloads.hpp"

namespace tessellon {

// Writes into one folder, created when missing. Files are readable by their owner only: a
// backup holds API keys.
class FolderDownloads final : public Downloads {
 public:
  // The user's download folder (XDG), else ~/Downloads.
  FolderDownloads();
  explicit FolderDownloads(std::filesystem::path folder) : folder_(std::move(folder)) {}

  Result<std::string> save(std::string_view suggestedName, std::string_view text) override;
  std::filesystem::path folder() const override { return folder_; }

 private:
  std::filesystem::path folder_;
};

}  // namespace tessellon

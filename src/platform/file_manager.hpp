#pragma once

#include <filesystem>
#include <functional>

#include "platform/result.hpp"

namespace tessellon {

// Shows the user a file in the desktop's file manager.
class FileManager {
 public:
  virtual ~FileManager() = default;
  // Opens the file manager at `file`, selected where it can be. `done` runs on the UI thread
  // with the outcome, an error of origin `file` saying why nothing opened.
  virtual void showFile(const std::filesystem::path& file,
                        std::function<void(Result<void>)> done) = 0;
};

}  // namespace tessellon

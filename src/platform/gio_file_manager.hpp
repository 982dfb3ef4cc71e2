#pragma once

#include "platform/file_manager.hpp"
#include "platform/lifetime.hpp"

namespace tessellon {

// Asks the session bus's file manager to show the file selected
// (org.freedesktop.FileManager1.ShowItems); where none answers, opens its folder with the
// desktop's default application for folders.
class GioFileManager final : public FileManager {
 public:
  void showFile(const std::filesystem::path& file, std::function<void(Result<void>)> done) override;

 private:
  Lifetime lifetime_;
};

}  // namespace tessellon

#pragma once

#include <filesystem>
#include <string>

namespace tessellon {

// The short notice after an export: which file was written where, and why the file manager did
// not open at it when that was asked and failed.
struct ExportNotice {
  std::string file;
  std::filesystem::path folder;
  std::string failure{};

  bool operator==(const ExportNotice&) const = default;
};

}  // namespace tessellon

/*
 * Files each saved text under exactly the suggested name, so a second save of that name replaces
 * the first; while `failing` is set, `save` returns `failure` and leaves the map as it was.
 */
#pragma once

#include <map>
#include <string>

#include "platform/downloads.hpp"

namespace tessellon::testing {

// Keeps saved files in memory; can be told to fail.
class MemoryDownloads final : public Downloads {
 public:
  Result<std::string> save(std::string_view suggestedName, std::string_view text) override {
    if (failing) return failure;
    std::string name(suggestedName);
    files.insert_or_assign(name, std::string(text));
    return name;
  }
  std::filesystem::path folder() const override { return "/home/user/Downloads"; }

  bool failing = false;
  Error failure{ErrorOrigin::file, "failing"};
  std::map<std::string, std::string> files;
};

}  // namespace tessellon::testing

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace tessellon {

// Saves text files where the platform keeps downloads.
class Downloads {
 public:
  virtual ~Downloads() = default;
  // Writes a new file under the suggested name, or under a free variant of it when that name is
  // taken; an existing file is never replaced. The name written, or an error of origin `file`.
  virtual Result<std::string> save(std::string_view suggestedName, std::string_view text) = 0;
  // The folder it saves in.
  virtual std::filesystem::path folder() const = 0;
};

}  // namespace tessellon

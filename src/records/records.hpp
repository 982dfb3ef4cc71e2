#pragma once

#include <string>

#include "records/priority_status.hpp"

namespace tessellon {

// Fields in stored and exported order. Enumerations are held as their English words. Every
// field has an initializer, so designated initializers may name only some.
struct Task {
  std::string id{};
  std::string title{};
  std::string tag{};
  std::string priority{priorityWord(kDefaultPriority)};
  std::string status{statusWord(kDefaultStatus)};
  std::string dueDate{};  // IsoDate or empty
  std::string description{};
  std::string aiTip{};
  std::string createdAt{};  // IsoTimestamp
  std::string updatedAt{};

  bool operator==(const Task&) const = default;
};

struct Note {
  std::string id{};
  std::string title{};
  std::string tag{};
  std::string content{};
  std::string createdAt{};
  std::string updatedAt{};

  bool operator==(const Note&) const = default;
};

}  // namespace tessellon

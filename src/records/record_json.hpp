#pragma once

#include "records/json_text.hpp"
#include "records/records.hpp"

namespace tessellon {

// Records as JSON objects with their fields in stored order.
Json toJson(const Task& task);
Json toJson(const Note& note);

}  // namespace tessellon

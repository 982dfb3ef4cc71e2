#pragma once

#include <ostream>

#include "records/json_text.hpp"
#include "records/record_json.hpp"
#include "records/workspace_storage.hpp"

namespace tessellon {

// GoogleTest prints records in failure messages through these.
inline void PrintTo(const Task& task, std::ostream* out) { *out << dumpCompact(toJson(task)); }
inline void PrintTo(const Note& note, std::ostream* out) { *out << dumpCompact(toJson(note)); }
inline void PrintTo(const WorkspaceData& data, std::ostream* out) { *out << workspaceJson(data); }

}  // namespace tessellon

#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

namespace tessellon {

// The first record with the id: what an editor or the viewer shows of records sharing it.
template <typename Record>
const Record* findById(const std::vector<Record>& records, std::string_view id) {
  auto found = std::find_if(records.begin(), records.end(),
                            [&](const Record& record) { return record.id == id; });
  return found == records.end() ? nullptr : &*found;
}

}  // namespace tessellon

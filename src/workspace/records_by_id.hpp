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

// Records may share an id (incoming data keeps it as it is): a command acts on each of them.
template <typename Record, typename Change>
bool changeEachById(std::vector<Record>& records, std::string_view id, Change change) {
  bool found = false;
  for (Record& record : records) {
    if (record.id != id) continue;
    change(record);
    found = true;
  }
  return found;
}

}  // namespace tessellon

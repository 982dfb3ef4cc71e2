#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tessellon {

// Keys of table rows, unique within one table even though imported records may share an id: the
// first row of an id is keyed by the id, later ones by the id, "#" and the row's occurrence
// ("task_x", "task_x#2"). Every "#" of the id itself is doubled first, so that no id can pass
// for another id's later row.
class RowKeys {
 public:
  std::string next(std::string_view id);

 private:
  std::unordered_map<std::string, std::size_t> seen_;
};

// The row's occurrence among the rows of its id, as RowKeys wrote it into `key`: 1 for the first.
std::size_t occurrenceInKey(std::string_view key);

}  // namespace tessellon

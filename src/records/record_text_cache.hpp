#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "records/records.hpp"

namespace tessellon {

// Remembers each record's compact JSON text from the last save, so that a save after a change
// writes out only the records that changed; the entry itself is still written whole. A record is
// found again at its old position, or else by its id.
template <typename Record>
class RecordTextCache {
 public:
  // Appends the records as a JSON array to `out` and remembers them for the next call.
  void appendArray(std::string& out, const std::vector<Record>& records);

 private:
  struct Entry {
    Record record;
    std::string text;
  };
  Entry* reusable(const Record& record, std::size_t position, std::vector<bool>& taken);

  std::vector<Entry> entries_;
  // Built only when a record has moved: most saves find every record where it was. Keys view
  // the ids in `entries_`; one whose entry was already reused may read wrongly, which only costs
  // a miss, since a found entry is compared whole before it is reused.
  std::unordered_map<std::string_view, std::size_t> positionById_;
  bool indexed_ = false;
};

extern template class RecordTextCache<Task>;
extern template class RecordTextCache<Note>;

}  // namespace tessellon

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "records/records.hpp"

namespace tessellon {

// One record's compact JSON text. Never changed once made, so another thread may read it while
// the cache moves on.
using RecordText = std::shared_ptr<const std::string>;

// Remembers each record's compact JSON text from the last save, so that a save after a change
// writes out only the records that changed; the entry itself is still written whole. A record is
// known again by its id and the fingerprint of its fields, not a copy of it, so that the cache
// costs a workspace's texts and little more. A record is found again where the previous record's
// match leads (so that a record added or removed ahead of it costs nothing), at its old position,
// or else by its id.
template <typename Record>
class RecordTextCache {
 public:
  // The records' texts in order; remembers them for the next call.
  std::vector<RecordText> texts(const std::vector<Record>& records);

 private:
  struct Entry {
    std::string id;
    std::uint64_t fingerprint;
    RecordText text;
  };
  std::unique_ptr<Entry>* reusable(const Record& record, std::uint64_t fingerprint,
                                   std::size_t expected, std::vector<bool>& taken);

  // Each entry on the heap: reordering them moves pointers, not records.
  std::vector<std::unique_ptr<Entry>> entries_;
  // Built only when a record has moved: most saves find every record where expected. Keys view
  // the ids of the entries not yet reused when it was built; those entries stay alive until the
  // call ends, and a found entry's fingerprint is compared before it is reused.
  std::unordered_map<std::string_view, std::size_t> positionById_;
  bool indexed_ = false;
};

extern template class RecordTextCache<Task>;
extern template class RecordTextCache<Note>;

}  // namespace tessellon

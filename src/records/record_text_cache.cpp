#include "records/record_text_cache.hpp"

#include "records/json_text.hpp"
#include "records/record_json.hpp"

namespace tessellon {

template <typename Record>
auto RecordTextCache<Record>::reusable(const Record& record, std::size_t position,
                                       std::vector<bool>& taken) -> Entry* {
  auto fits = [&](std::size_t index) {
    return index < entries_.size() && !taken[index] && entries_[index].record == record;
  };
  std::size_t index = position;
  if (!fits(index)) {
    // The record edited where it stands: no other entry can hold its text.
    if (index < entries_.size() && !taken[index] && entries_[index].record.id == record.id) {
      return nullptr;
    }
    if (!indexed_) {
      positionById_.reserve(entries_.size());
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        positionById_.emplace(entries_[i].record.id, i);
      }
      indexed_ = true;
    }
    auto found = positionById_.find(record.id);
    if (found == positionById_.end() || !fits(found->second)) return nullptr;
    index = found->second;
  }
  taken[index] = true;
  return &entries_[index];
}

template <typename Record>
void RecordTextCache<Record>::appendArray(std::string& out, const std::vector<Record>& records) {
  std::vector<bool> taken(entries_.size(), false);
  std::vector<Entry> next;
  next.reserve(records.size());
  for (std::size_t position = 0; position < records.size(); ++position) {
    const Record& record = records[position];
    if (Entry* old = reusable(record, position, taken)) {
      next.push_back(std::move(*old));
    } else {
      next.push_back({record, dumpCompact(toJson(record))});
    }
  }
  out += '[';
  for (std::size_t i = 0; i < next.size(); ++i) {
    if (i > 0) out += ',';
    out += next[i].text;
  }
  out += ']';
  // The index points into the old entries' ids, which go now.
  positionById_.clear();
  indexed_ = false;
  entries_ = std::move(next);
}

template class RecordTextCache<Task>;
template class RecordTextCache<Note>;

}  // namespace tessellon

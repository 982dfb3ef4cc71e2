#include "records/record_text_cache.hpp"

#include "records/json_text.hpp"
#include "records/record_fingerprint.hpp"
#include "records/record_json.hpp"

namespace tessellon {

template <typename Record>
auto RecordTextCache<Record>::reusable(const Record& record, std::uint64_t fingerprint,
                                       std::size_t expected, std::vector<bool>& taken)
    -> std::unique_ptr<Entry>* {
  auto fits = [&](std::size_t index) {
    return index < entries_.size() && !taken[index] && entries_[index]->id == record.id &&
           entries_[index]->fingerprint == fingerprint;
  };
  std::size_t index = expected;
  if (!fits(index)) {
    // The record edited where it stands: no other entry can hold its text.
    if (index < entries_.size() && !taken[index] && entries_[index]->id == record.id) {
      return nullptr;
    }
    if (!indexed_) {
      positionById_.reserve(entries_.size());
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!taken[i]) positionById_.emplace(entries_[i]->id, i);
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
std::vector<RecordText> RecordTextCache<Record>::texts(const std::vector<Record>& records) {
  std::vector<bool> taken(entries_.size(), false);
  std::vector<std::unique_ptr<Entry>> next;
  next.reserve(records.size());
  std::vector<RecordText> texts;
  texts.reserve(records.size());
  std::size_t expected = 0;
  for (const Record& record : records) {
    const std::uint64_t fingerprint = fingerprintOf(record);
    std::unique_ptr<Entry>* old = reusable(record, fingerprint, expected, taken);
    if (old != nullptr) {
      expected = static_cast<std::size_t>(old - entries_.data()) + 1;
      next.push_back(std::move(*old));
    } else {
      // Past a record edited where it stands; a new record leaves the old ones where they were.
      if (expected < entries_.size() && !taken[expected] &&
          entries_[expected]->id == record.id) {
        ++expected;
      }
      // Kept until the record changes: the spare capacity of a string grown by appending
      // would cost a third of a workspace's texts again.
      std::string text = dumpCompact(toJson(record));
      text.shrink_to_fit();
      next.push_back(std::make_unique<Entry>(
          Entry{record.id, fingerprint, std::make_shared<const std::string>(std::move(text))}));
    }
    texts.push_back(next.back()->text);
  }
  // The index points into the old entries' ids, which go now.
  positionById_.clear();
  indexed_ = false;
  entries_ = std::move(next);
  return texts;
}

template class RecordTextCache<Task>;
template class RecordTextCache<Note>;

}  // namespace tessellon

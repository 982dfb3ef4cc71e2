/*
 * Folds records into search texts and carries them over from one state of the list to the next.
 * Old texts are matched by fingerprint, not position, so a record that moved can keep its text. A
 * rebuild moves reusable texts into a new vector, folds the rest, then replaces the old state.
 */
#include "workspace/search_index.hpp"

#include <unordered_map>
#include <utility>

#include "records/record_fingerprint.hpp"

namespace tessellon {
namespace {

std::string joinedFolds(std::string_view title, std::string_view tag, std::string_view body) {
  std::string text = foldForSearch(title);
  text += '\n';
  text += foldForSearch(tag);
  text += '\n';
  text += foldForSearch(body);
  return text;
}

}  // namespace

std::string searchTextOf(const Task& task) {
  return joinedFolds(task.title, task.tag, task.description);
}

std::string searchTextOf(const Note& note) {
  return joinedFolds(note.title, note.tag, note.content);
}

template <typename Record>
std::span<const std::string> SearchIndex<Record>::texts(const std::vector<Record>& records,
                                                        std::uint64_t revision) {
  // `built_` matters when the first revision asked for is 0, which `revision_` already holds. The
  // returned span is good until the next rebuild.
  if (built_ && revision == revision_) return texts_;
  std::unordered_map<std::uint64_t, std::size_t> known;
  known.reserve(fingerprints_.size());
  // For equal fingerprints emplace keeps the first position.
  for (std::size_t i = 0; i < fingerprints_.size(); ++i) known.emplace(fingerprints_[i], i);
  std::vector<std::uint64_t> fingerprints;
  std::vector<std::string> texts;
  fingerprints.reserve(records.size());
  texts.reserve(records.size());
  for (const Record& record : records) {
    const std::uint64_t fingerprint = fingerprintOf(record);
    fingerprints.push_back(fingerprint);
    const auto found = known.find(fingerprint);
    // A text is moved out once; a second record of the same fields folds its own.
    if (found != known.end() && !texts_[found->second].empty()) {
      texts.push_back(std::move(texts_[found->second]));
      // A moved-from string may hold anything, so it is emptied to mark it as taken. A real text
      // is never empty: it has two line breaks.
      texts_[found->second].clear();
    } else {
      texts.push_back(searchTextOf(record));
    }
  }
  fingerprints_ = std::move(fingerprints);
  texts_ = std::move(texts);
  revision_ = revision;
  built_ = true;
  return texts_;
}

template class SearchIndex<Task>;
template class SearchIndex<Note>;

}  // namespace tessellon

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "records/records.hpp"
#include "workspace/text_search.hpp"

namespace tessellon {

// What a search looks in, folded: a task's title, tag and description; a note's title, tag and
// content. The parts are joined by a line break, which no word of a query holds, so that a word
// never matches across two of them.
std::string searchTextOf(const Task& task);
std::string searchTextOf(const Note& note);

// The folded search texts of a held list's records, by position, kept from one change of the list
// to the next: a record whose fields did not change keeps its text, so that a change folds only
// the records it touched and a keystroke folds none.
template <typename Record>
class SearchIndex {
 public:
  // `revision` names the state of `records`: asked again with the same one, nothing is redone.
  std::span<const std::string> texts(const std::vector<Record>& records, std::uint64_t revision);

 private:
  bool built_ = false;
  std::uint64_t revision_ = 0;
  std::vector<std::uint64_t> fingerprints_;
  std::vector<std::string> texts_;
};

extern template class SearchIndex<Task>;
extern template class SearchIndex<Note>;

// The text part of a query over a held list: the query and its records' folded texts.
struct TextSearch {
  const SearchQuery* query = nullptr;
  std::span<const std::string> folded = {};

  // Whether the record at this position of the held list is kept.
  bool keeps(std::size_t at) const {
    return query == nullptr || query->empty() || query->matchesFolded(folded[at]);
  }
};

}  // namespace tessellon

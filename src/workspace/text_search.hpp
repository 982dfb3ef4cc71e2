#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessellon {

// Texts are compared folded: letter case and width do not count (full-width ＡＢＣ reads abc),
// nor do compatibility forms (ﬁ reads fi) or the way an accented letter is composed. Each
// character is folded on its own, so that a match in a folded text maps back to whole
// characters of the text it came from.
std::string foldForSearch(std::string_view text);

// A byte range of a text: whole characters.
struct TextRange {
  std::size_t begin = 0;
  std::size_t end = 0;

  bool operator==(const TextRange&) const = default;
};

// What the user searches for: the words of the typed text, split at spaces, each folded. A text
// matches when it contains every word, anywhere, in any order; Chinese text is never split into
// words, so that any fragment of it finds it.
class SearchQuery {
 public:
  SearchQuery() = default;
  explicit SearchQuery(std::string_view typed);

  bool empty() const { return words_.empty(); }
  // `folded` is a text made by foldForSearch; an empty query matches everything.
  bool matchesFolded(std::string_view folded) const;
  bool matches(std::string_view text) const {
    return empty() || matchesFolded(foldForSearch(text));
  }
  // Where the words occur in `text`, in order, with overlapping and touching ranges joined.
  std::vector<TextRange> rangesIn(std::string_view text) const;

  bool operator==(const SearchQuery&) const = default;

 private:
  std::vector<std::string> words_;
};

}  // namespace tessellon

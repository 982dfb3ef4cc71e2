#include "workspace/text_search.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace tessellon {
namespace {

const icu::Normalizer2& caseAndWidthFolding() {
  static const icu::Normalizer2* const instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* found = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status) || found == nullptr)
      throw std::runtime_error("ICU has no NFKC_Casefold data");
    return found;
  }();
  return *instance;
}

// Calls `each(folded, begin, end)` for every character of `text` in order: its folded form and
// its byte range. Bytes that are not UTF-8 stay as they are. The mapping is the character's full
// decomposition with case folding, so that a composed and a decomposed é fold alike.
template <typename Each>
void foldEachCharacter(std::string_view text, Each each) {
  const icu::Normalizer2& folding = caseAndWidthFolding();
  icu::UnicodeString mapping;
  std::string mapped;
  const char* bytes = text.data();
  const auto length = static_cast<std::int32_t>(text.size());
  for (std::int32_t at = 0; at < length;) {
    const std::int32_t begin = at;
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
      ++at;
      const char lower = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A'))
                                                    : static_cast<char>(byte);
      each(std::string_view(&lower, 1), begin, at);
      continue;
    }
    UChar32 character = 0;
    U8_NEXT(bytes, at, length, character);
    const std::string_view original = text.substr(begin, at - begin);
    if (character < 0 || !folding.getDecomposition(character, mapping)) {
      each(original, begin, at);
      continue;
    }
    mapped.clear();
    mapping.toUTF8String(mapped);
    each(std::string_view(mapped), begin, at);
  }
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::string foldForSearch(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  foldEachCharacter(text,
                    [&](std::string_view part, std::int32_t, std::int32_t) { folded += part; });
  return folded;
}

// Folded first: a full-width or other wide space separates words as a plain one does.
SearchQuery::SearchQuery(std::string_view typed) {
  const std::string folded = foldForSearch(typed);
  std::size_t at = 0;
  while (at < folded.size()) {
    while (at < folded.size() && isSpace(folded[at])) ++at;
    std::size_t end = at;
    while (end < folded.size() && !isSpace(folded[end])) ++end;
    if (end > at) words_.emplace_back(folded.substr(at, end - at));
    at = end;
  }
}

bool SearchQuery::matchesFolded(std::string_view folded) const {
  return std::ranges::all_of(
      words_, [&](const std::string& word) { return folded.find(word) != std::string_view::npos; });
}

std::vector<TextRange> SearchQuery::rangesIn(std::string_view text) const {
  if (words_.empty()) return {};
  std::string folded;
  // For each byte of the folded text, the range of the character it came from.
  std::vector<TextRange> origin;
  folded.reserve(text.size());
  origin.reserve(text.size());
  foldEachCharacter(text, [&](std::string_view part, std::int32_t begin, std::int32_t end) {
    folded += part;
    origin.insert(origin.end(), part.size(),
                  TextRange{static_cast<std::size_t>(begin), static_cast<std::size_t>(end)});
  });
  std::vector<TextRange> found;
  for (const std::string& word : words_) {
    for (std::size_t at = folded.find(word); at != std::string::npos;
         at = folded.find(word, at + 1)) {
      found.push_back({origin[at].begin, origin[at + word.size() - 1].end});
    }
  }
  std::ranges::sort(found, {}, &TextRange::begin);
  std::vector<TextRange> joined;
  for (const TextRange& range : found) {
    if (!joined.empty() && range.begin <= joined.back().end) {
      joined.back().end = std::max(joined.back().end, range.end);
    } else {
      joined.push_back(range);
    }
  }
  return joined;
}

}  // namespace tessellon

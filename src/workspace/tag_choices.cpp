/*
 * Collects the tags used by tasks and by notes as two separate lists without duplicates, each
 * sorted by the given collation.
 */
#include "workspace/tag_choices.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace tessellon {
namespace {

template <typename Record>
std::vector<std::string> distinctTags(const std::vector<Record>& records,
                                      const Collation& collation) {
  // The views point into the records, which stay put during the loop; views into tags could dangle
  // when that vector grows.
  std::unordered_set<std::string_view> seen;
  std::vector<std::string> tags;
  for (const Record& record : records) {
    if (!record.tag.empty() && seen.insert(record.tag).second) tags.push_back(record.tag);
  }
  std::sort(tags.begin(), tags.end(),
            [&](const std::string& a, const std::string& b) { return collation.less(a, b); });
  return tags;
}

}  // namespace

TagChoices collectTagChoices(const WorkspaceData& data, const Collation& collation) {
  return {distinctTags(data.tasks, collation), distinctTags(data.notes, collation)};
}

}  // namespace tessellon

/*
 * Collects model names from a provider's list reply by trying each known list shape in turn and
 * adding what it finds to one result.
 */
#include "assistant/model_names.hpp"

#include <algorithm>
#include <string_view>

#include "records/coercion.hpp"

namespace tessellon {
namespace {

struct ListShape {
  std::string_view list;
  std::string_view name;
};
constexpr ListShape kShapes[] = {{"data", "id"}, {"models", "name"}};

}  // namespace

std::vector<std::string> modelNamesIn(const Json& list) {
  std::vector<std::string> names;
  for (const auto& [member, nameMember] : kShapes) {
    const Json* entries = findMember(list, member);
    if (entries == nullptr || !entries->is_array()) continue;
    for (const Json& entry : *entries) {
      const std::string* name = nonEmptyText(findMember(entry, nameMember));
      // Names are compared across both shapes, and the first occurrence keeps its place: ids "a",
      // "b", "a" give "a", "b".
      if (name != nullptr && std::ranges::find(names, *name) == names.end()) {
        names.push_back(*name);
      }
    }
  }
  return names;
}

}  // namespace tessellon

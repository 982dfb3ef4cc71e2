#include "views/row_keys.hpp"

namespace tessellon {

std::string RowKeys::next(std::string_view id) {
  std::string key;
  key.reserve(id.size());
  for (const char c : id) {
    key += c;
    if (c == '#') key += '#';
  }
  const std::size_t occurrence = ++seen_[std::string(id)];
  if (occurrence > 1) {
    key += '#';
    key += std::to_string(occurrence);
  }
  return key;
}

}  // namespace tessellon

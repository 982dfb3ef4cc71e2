#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "views/row_list.hpp"

namespace tessellon {

// What the page holds of one keyed list.
class HeldRows {
 public:
  // The operations that bring the page from what it holds to `rows`, as
  // {"list", "remove": [key…], "put": [{"key", "html"?, "before"?}…]}, or nothing when the page
  // already shows exactly that. A put carries "html" when the row is new or drawn differently,
  // and "before" (the key it now stands before, null for the end) when it is new or moved. Puts
  // come last row first, so that each one's "before" is already in place. `redrawAll` draws
  // every row again.
  std::optional<nlohmann::ordered_json> update(std::string_view list, const RowSet& rows,
                                               bool redrawAll);
  // The page lost its rows (a new or reloaded page).
  void clear();

 private:
  std::vector<std::string> keys_;
  std::unordered_map<std::string, std::uint64_t> shown_;
};

}  // namespace tessellon

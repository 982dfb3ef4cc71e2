#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "views/row_list.hpp"

namespace tessellon {

// Lists shorter than this travel whole; the page keeps every row of them in its document.
inline constexpr std::size_t kRowsSentWhole = 200;
// Of a longer list, the page is sent every row's key but the markup of only the rows near its
// visible part, which it says where it is when it asks for rows; until then, of its first rows.
inline constexpr std::size_t kFirstRowsSent = 100;

// Positions in a list, from `from` up to `to`.
struct RowRange {
  std::size_t from = 0;
  std::size_t to = 0;
  bool operator==(const RowRange&) const = default;
};

// What the page holds of one keyed list: its keys in order, and the markup of some rows.
class HeldRows {
 public:
  // The operations that bring the page from what it holds to `rows`, as
  // {"list", "remove": [key…], "forget"?: [key…], "put": [{"key", "html"?, "before"?}…]}, or
  // nothing when the page already shows exactly that. A row drawn differently from the markup the
  // page holds is sent again when it is near the page's visible part, and otherwise forgotten:
  // the page drops its markup and asks again if it comes near. A put carries "html" for such a
  // row, and for a new row near the visible part; and "before" (the key it now stands before,
  // null for the end) when it is new or moved. Puts come last row first, so that each one's
  // "before" is already in place. `redrawAll` draws again every row whose markup the page holds.
  std::optional<nlohmann::ordered_json> update(std::string_view list, const RowSet& rows,
                                               bool redrawAll);
  // Where the page's visible part stands, with the rows it keeps ready around it, by position.
  void showNear(RowRange near) { near_ = near; }
  // The markup of the `wanted` rows of `rows`, which must be the list the page was last brought
  // to, as puts that neither add nor move a row; nothing when no wanted key is in it.
  std::optional<nlohmann::ordered_json> markup(std::string_view list, const RowSet& rows,
                                               const std::unordered_set<std::string>& wanted);
  // The page lost its rows (a new or reloaded page).
  void clear();

 private:
  bool keysStandFor(const RowSet& rows) const;
  bool isNear(std::size_t row) const;

  std::vector<std::string> keys_;
  // By position, as keys_: the fingerprint of the row whose markup the page holds.
  std::vector<std::optional<std::uint64_t>> shown_;
  RowRange near_{0, kFirstRowsSent};
};

}  // namespace tessellon

#include "session/held_rows.hpp"

#include <algorithm>
#include <unordered_map>

#include "views/row_keys.hpp"

namespace tessellon {
namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> keysOf(const RowSet& rows) {
  RowKeys keyer;
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  for (std::size_t row = 0; row < rows.size(); ++row) keys.push_back(keyer.next(rows.id(row)));
  return keys;
}

// Marks the rows that keep their place: the longest run of rows whose old positions increase.
// Every other row that the page already holds is moved.
std::vector<bool> rowsInPlace(const std::vector<std::ptrdiff_t>& oldPositions) {
  std::vector<std::size_t> tails;  // for each run length, the row ending the best run so far
  std::vector<std::ptrdiff_t> previous(oldPositions.size(), -1);
  for (std::size_t row = 0; row < oldPositions.size(); ++row) {
    if (oldPositions[row] < 0) continue;
    auto slot = std::lower_bound(tails.begin(), tails.end(), oldPositions[row],
                                 [&](std::size_t tail, std::ptrdiff_t position) {
                                   return oldPositions[tail] < position;
                                 });
    if (slot != tails.begin()) previous[row] = static_cast<std::ptrdiff_t>(*(slot - 1));
    if (slot == tails.end()) {
      tails.push_back(row);
    } else {
      *slot = row;
    }
  }
  std::vector<bool> inPlace(oldPositions.size(), false);
  for (auto row = tails.empty() ? -1 : static_cast<std::ptrdiff_t>(tails.back()); row >= 0;
       row = previous[static_cast<std::size_t>(row)]) {
    inPlace[static_cast<std::size_t>(row)] = true;
  }
  return inPlace;
}

}  // namespace

// The page's keys stand for `rows` as they are when each row's id is its key, row for row: the
// ids are then distinct and hold no '#', so that RowKeys would key them as before.
bool HeldRows::keysStandFor(const RowSet& rows) const {
  if (rows.size() != keys_.size()) return false;
  for (std::size_t row = 0; row < keys_.size(); ++row) {
    if (rows.id(row) != keys_[row]) return false;
  }
  return true;
}

bool HeldRows::isNear(std::size_t row) const {
  return keys_.size() < kRowsSentWhole || (row >= near_.from && row < near_.to);
}

std::optional<Json> HeldRows::update(std::string_view list, const RowSet& rows, bool redrawAll) {
  Json removed = Json::array();
  // By the rows' new positions: the fingerprint of the markup the page holds, and whether the
  // row stays where the page has it.
  std::vector<std::optional<std::uint64_t>> shown;
  std::vector<bool> inPlace;
  if (keysStandFor(rows)) {
    // The usual change, a record drawn differently, keeps every row in its place: no keys to
    // make and match.
    shown = std::move(shown_);
    inPlace.assign(keys_.size(), true);
  } else {
    std::vector<std::string> keys = keysOf(rows);
    std::unordered_map<std::string_view, std::ptrdiff_t> oldPosition;
    oldPosition.reserve(keys_.size());
    for (std::size_t position = 0; position < keys_.size(); ++position) {
      oldPosition.emplace(keys_[position], static_cast<std::ptrdiff_t>(position));
    }
    std::vector<std::ptrdiff_t> positions(keys.size(), -1);
    shown.resize(keys.size());
    for (std::size_t row = 0; row < keys.size(); ++row) {
      if (auto found = oldPosition.find(keys[row]); found != oldPosition.end()) {
        positions[row] = found->second;
        shown[row] = shown_[static_cast<std::size_t>(found->second)];
        oldPosition.erase(found);
      }
    }
    for (const auto& [key, position] : oldPosition) removed.push_back(key);
    inPlace = rowsInPlace(positions);
    keys_ = std::move(keys);
  }

  Json forgotten = Json::array();
  Json puts = Json::array();
  for (std::size_t row = keys_.size(); row-- > 0;) {
    const std::string& key = keys_[row];
    // Only rows whose markup the page holds or gets are fingerprinted: of a long list, few.
    std::optional<std::uint64_t> fingerprint;
    const bool near = isNear(row);
    bool drawn = near;
    if (shown[row]) {
      fingerprint = rows.fingerprint(row);
      const bool stale = redrawAll || *shown[row] != *fingerprint;
      drawn = stale && near;
      if (stale && !near) {
        forgotten.push_back(key);
        shown[row].reset();
      }
    }
    if (!drawn && inPlace[row]) continue;
    Json put{{"key", key}};
    if (drawn) {
      put["html"] = rows.render(row, key).str();
      shown[row] = fingerprint ? *fingerprint : rows.fingerprint(row);
    }
    if (!inPlace[row]) put["before"] = row + 1 < keys_.size() ? Json(keys_[row + 1]) : Json(nullptr);
    puts.push_back(std::move(put));
  }
  shown_ = std::move(shown);

  if (removed.empty() && forgotten.empty() && puts.empty()) return std::nullopt;
  Json operations{{"list", list}, {"remove", std::move(removed)}};
  if (!forgotten.empty()) operations["forget"] = std::move(forgotten);
  operations["put"] = std::move(puts);
  return operations;
}

std::optional<Json> HeldRows::markup(std::string_view list, const RowSet& rows,
                                     const std::unordered_set<std::string>& wanted) {
  RowKeys keyer;
  Json puts = Json::array();
  for (std::size_t row = 0; row < rows.size() && puts.size() < wanted.size(); ++row) {
    std::string key = keyer.next(rows.id(row));
    if (!wanted.contains(key)) continue;
    const std::uint64_t fingerprint = rows.fingerprint(row);
    if (row < keys_.size() && keys_[row] == key) shown_[row] = fingerprint;
    puts.push_back(Json{{"key", key}, {"html", rows.render(row, key).str()}});
  }
  if (puts.empty()) return std::nullopt;
  return Json{{"list", list}, {"remove", Json::array()}, {"put", std::move(puts)}};
}

void HeldRows::clear() {
  keys_.clear();
  shown_.clear();
  near_ = RowRange{0, kFirstRowsSent};
}

}  // namespace tessellon

#include "session/held_rows.hpp"

#include "views/row_keys.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tessellon {
namespace {

using Json = nlohmann::ordered_json;

// Rows of (id, text); a row's markup shows its key and text.
class TextRows final : public RowSet {
 public:
  explicit TextRows(std::vector<std::pair<std::string, std::string>> rows)
      : rows_(std::move(rows)) {}
  std::size_t size() const override { return rows_.size(); }
  std::string_view id(std::size_t row) const override { return rows_[row].first; }
  std::uint64_t fingerprint(std::size_t row) const override {
    return std::hash<std::string>{}(rows_[row].second);
  }
  Html render(std::size_t row, std::string_view key) const override {
    Html html;
    html.element("tr", {{"data-key", key}}, rows_[row].second);
    return html;
  }

 private:
  std::vector<std::pair<std::string, std::string>> rows_;
};

// The page's side: a list of (key, markup) changed as the runtime changes it.
using PageRows = std::vector<std::pair<std::string, std::string>>;

void applyTo(PageRows& page, const Json& operations) {
  for (const Json& key : operations["remove"]) {
    std::erase_if(page, [&](const auto& row) { return row.first == key; });
  }
  for (const Json& put : operations["put"]) {
    auto row = std::find_if(page.begin(), page.end(),
                            [&](const auto& held) { return held.first == put["key"]; });
    std::pair<std::string, std::string> element{put["key"], ""};
    if (row != page.end()) element = *row;
    if (put.contains("html")) element.second = put["html"];
    if (!put.contains("before")) {
      ASSERT_NE(row, page.end()) << "a row that stays put must already be there";
      *row = element;
      continue;
    }
    if (row != page.end()) page.erase(row);
    auto next = put["before"].is_null()
                    ? page.end()
                    : std::find_if(page.begin(), page.end(), [&](const auto& held) {
                        return held.first == put["before"];
                      });
    ASSERT_TRUE(put["before"].is_null() || next != page.end()) << "before names a held row";
    page.insert(next, element);
  }
}

PageRows expectedPage(const TextRows& rows) {
  PageRows page;
  RowKeys keys;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const std::string key = keys.next(rows.id(row));
    page.emplace_back(key, rows.render(row, key).str());
  }
  return page;
}

TEST(RowKeysTest, AKeySaysWhichOccurrenceOfItsIdItIs) {
  for (const char* id : {"a", "a#", "a#2", "#", "##1", "a##3#"}) {
    RowKeys keys;
    for (std::size_t occurrence = 1; occurrence <= 3; ++occurrence) {
      EXPECT_EQ(occurrenceInKey(keys.next(id)), occurrence) << id;
    }
  }
}

TEST(HeldRowsTest, SendsOnlyWhatChanged) {
  HeldRows held;
  const TextRows first{{{"a", "A"}, {"b", "B"}, {"c", "C"}}};
  EXPECT_EQ(*held.update("list", first, false), Json::parse(R"({"list":"list","remove":[],"put":[
      {"key":"c","html":"<tr data-key=\"c\">C</tr>","before":null},
      {"key":"b","html":"<tr data-key=\"b\">B</tr>","before":"c"},
      {"key":"a","html":"<tr data-key=\"a\">A</tr>","before":"b"}]})"));
  EXPECT_FALSE(held.update("list", first, false).has_value());

  // One record changed: that row alone, drawn in place.
  EXPECT_EQ(*held.update("list", TextRows{{{"a", "A"}, {"b", "B2"}, {"c", "C"}}}, false),
            Json::parse(R"({"list":"list","remove":[],"put":[
                {"key":"b","html":"<tr data-key=\"b\">B2</tr>"}]})"));
  // One row moved to the front: a move without markup; one removed.
  EXPECT_EQ(*held.update("list", TextRows{{{"c", "C"}, {"a", "A"}}}, false),
            Json::parse(R"({"list":"list","remove":["b"],"put":[
                {"key":"c","before":"a"}]})"));
  // Everything drawn again, nothing moved.
  const Json redrawn = *held.update("list", TextRows{{{"c", "C"}, {"a", "A"}}}, true);
  EXPECT_EQ(redrawn["put"].size(), 2u);
  for (const Json& put : redrawn["put"]) EXPECT_FALSE(put.contains("before"));
}

TEST(HeldRowsTest, ClearedRowsAreSentWholeAgain) {
  HeldRows held;
  const TextRows rows{{{"a", "A"}}};
  held.update("list", rows, false);
  held.clear();
  ASSERT_TRUE(held.update("list", rows, false).has_value());
}

// Random edits (insert, remove, change, move, duplicate ids) applied through the operations
// always leave the page holding exactly the new rows in order.
TEST(HeldRowsTest, OperationsAlwaysBringThePageToTheNewRows) {
  std::mt19937 random(20261215);
  HeldRows held;
  PageRows page;
  std::vector<std::pair<std::string, std::string>> rows;
  for (int round = 0; round < 400; ++round) {
    const int edits = std::uniform_int_distribution<int>(1, 6)(random);
    for (int edit = 0; edit < edits; ++edit) {
      const auto pick = [&] {
        return std::uniform_int_distribution<std::size_t>(0, rows.size() - 1)(random);
      };
      switch (std::uniform_int_distribution<int>(0, rows.empty() ? 0 : 3)(random)) {
        case 0: {
          const std::size_t at = rows.empty() ? 0 : pick();
          rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at),
                      {"id" + std::to_string(random() % 30), std::to_string(random() % 5)});
          break;
        }
        case 1:
          rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(pick()));
          break;
        case 2:
          rows[pick()].second = std::to_string(random() % 5);
          break;
        case 3:
          std::swap(rows[pick()], rows[pick()]);
          break;
      }
    }
    const TextRows drawing{rows};
    if (auto operations = held.update("list", drawing, round % 50 == 0)) {
      applyTo(page, *operations);
    }
    ASSERT_EQ(page, expectedPage(drawing)) << "round " << round;
  }
}

// A long list: every key travels, but markup only for its first rows and for the rows the page
// asks for; whatever markup the page holds is never stale, also across the length at which a
// list is sent whole.
TEST(HeldRowsTest, LongListsCarryMarkupOfTheirFirstRowsAndOfRowsAskedFor) {
  std::mt19937 random(15122026);
  HeldRows held;
  PageRows page;
  std::vector<std::pair<std::string, std::string>> rows;
  int nextId = 0;
  const auto grow = [&](std::size_t size) {
    while (rows.size() < size) rows.emplace_back("id" + std::to_string(nextId++), "x");
  };
  grow(500);
  for (int round = 0; round < 200; ++round) {
    const auto pick = [&] {
      return std::uniform_int_distribution<std::size_t>(0, rows.size() - 1)(random);
    };
    if (round % 50 == 25) rows.resize(150);
    if (round % 50 == 40) grow(500);
    // Every third round only records change, and every row keeps its place.
    for (int edit = 0; edit < 4; ++edit) {
      rows[pick()].second = std::to_string(random() % 5);
      if (round % 3 != 0) std::swap(rows[pick()], rows[pick()]);
    }
    const TextRows drawing{rows};
    if (auto operations = held.update("list", drawing, round % 30 == 0)) {
      applyTo(page, *operations);
    }
    const PageRows expected = expectedPage(drawing);
    ASSERT_EQ(page.size(), expected.size()) << "round " << round;
    for (std::size_t row = 0; row < page.size(); ++row) {
      ASSERT_EQ(page[row].first, expected[row].first) << "round " << round;
      const bool sent = expected.size() < kRowsSentWhole || row < kFirstRowsSent;
      if (sent || !page[row].second.empty()) {
        ASSERT_EQ(page[row].second, expected[row].second) << "round " << round << " row " << row;
      }
    }

    // The page scrolls somewhere and asks for the rows there that it lacks.
    const std::size_t from = pick();
    std::unordered_set<std::string> wanted;
    for (std::size_t row = from; row < std::min(page.size(), from + 40); ++row) {
      if (page[row].second.empty()) wanted.insert(page[row].first);
    }
    if (auto operations = held.markup("list", drawing, wanted)) applyTo(page, *operations);
    for (std::size_t row = from; row < std::min(page.size(), from + 40); ++row) {
      ASSERT_EQ(page[row].second, expected[row].second) << "round " << round << " row " << row;
    }
  }
}

}  // namespace
}  // namespace tessellon

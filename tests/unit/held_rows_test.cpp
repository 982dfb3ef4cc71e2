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

// A row whose markup the page does not hold has "" for its markup.
void applyTo(PageRows& page, const Json& operations) {
  for (const Json& key : operations["remove"]) {
    std::erase_if(page, [&](const auto& row) { return row.first == key; });
  }
  for (const Json& key : operations.value("forget", Json::array())) {
    auto row = std::find_if(page.begin(), page.end(), [&](const auto& held) { return held.first == key; });
    ASSERT_NE(row, page.end()) << "a forgotten row is held";
    row->second.clear();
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

// A long list: every key travels, but markup only for the rows near where the page is and for
// the rows it asks for; whatever markup the page holds is never stale, also across the length at
// which a list is sent whole.
TEST(HeldRowsTest, LongListsCarryMarkupOfRowsNearThePageAndOfRowsAskedFor) {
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
      if (expected.size() < kRowsSentWhole || !page[row].second.empty()) {
        ASSERT_EQ(page[row].second, expected[row].second) << "round " << round << " row " << row;
      }
    }

    // The page scrolls somewhere, says so, and asks for the rows there that it lacks.
    const std::size_t from = pick();
    const std::size_t to = std::min(page.size(), from + 40);
    std::unordered_set<std::string> wanted;
    for (std::size_t row = from; row < to; ++row) {
      if (page[row].second.empty()) wanted.insert(page[row].first);
    }
    held.showNear({from, to});
    if (auto operations = held.markup("list", drawing, wanted)) applyTo(page, *operations);
    for (std::size_t row = from; row < to; ++row) {
      ASSERT_EQ(page[row].second, expected[row].second) << "round " << round << " row " << row;
    }
  }
}

// What a change costs follows where the page is: rows near it are drawn again, rows it held
// markup of elsewhere are forgotten (and only those that changed), and a forgotten row asked for
// again comes back with its markup and is kept up to date from then on.
TEST(HeldRowsTest, RowsFarFromThePageAreForgottenWhenTheyChange) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int id = 0; id < 1000; ++id) rows.emplace_back("id" + std::to_string(id), "a");
  HeldRows held;
  PageRows page;
  applyTo(page, *held.update("list", TextRows{rows}, false));
  held.showNear({500, 560});
  std::unordered_set<std::string> wanted;
  for (int id = 500; id < 560; ++id) wanted.insert("id" + std::to_string(id));
  applyTo(page, *held.markup("list", TextRows{rows}, wanted));

  // Every row changes but one at the top, which the page keeps as it was.
  for (std::size_t row = 1; row < rows.size(); ++row) rows[row].second = "b";
  const Json operations = *held.update("list", TextRows{rows}, false);
  std::vector<std::string> drawn;
  for (const Json& put : operations["put"]) {
    EXPECT_FALSE(put.contains("before"));
    if (put.contains("html")) drawn.push_back(put["key"]);
  }
  EXPECT_EQ(drawn.size(), 60u);
  EXPECT_EQ(drawn.front(), "id559");
  EXPECT_EQ(drawn.back(), "id500");
  ASSERT_EQ(operations["forget"].size(), kFirstRowsSent - 1);
  EXPECT_EQ(operations["forget"].back(), "id1");
  applyTo(page, operations);
  EXPECT_EQ(page[0].second, "<tr data-key=\"id0\">a</tr>");
  EXPECT_EQ(page[1].second, "");

  // The page scrolls back to the top and asks for the rows it lacks there.
  held.showNear({0, 60});
  wanted.clear();
  for (int id = 1; id < 60; ++id) wanted.insert("id" + std::to_string(id));
  applyTo(page, *held.markup("list", TextRows{rows}, wanted));
  rows[1].second = "c";
  rows[530].second = "c";
  const Json next = *held.update("list", TextRows{rows}, false);
  ASSERT_EQ(next["put"].size(), 1u);
  EXPECT_EQ(next["put"][0]["key"], "id1");
  EXPECT_EQ(next["forget"], Json::array({"id530"}));
  applyTo(page, next);
  EXPECT_EQ(page[1].second, "<tr data-key=\"id1\">c</tr>");
  EXPECT_EQ(page[530].second, "");
}

}  // namespace
}  // namespace tessellon

#include "workspace/text_search.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workspace/search_index.hpp"

namespace tessellon {
namespace {

TEST(TextSearchTest, EveryWordMustOccurIgnoringCaseWidthAndComposition) {
  struct Case {
    std::string query;
    std::string text;
    bool matches;
  };
  const std::vector<Case> cases{
      {"", "anything", true},
      {"   ", "anything", true},
      {"abc", "xxABCxx", true},
      {"ABC", "xxabcxx", true},
      {"ＡＢＣ", "abc", true},         // full-width query, half-width text
      {"abc", "ＡＢＣ", true},         // and the other way round
      {"ｶﾀｶﾅ", "カタカナ", true},      // half-width katakana
      {"café", "CAFE\xcc\x81", true},  // composed and decomposed é
      {"strasse", "Straße", true},
      {"fine", "ﬁne", true},
      {"报告", "季度报告草稿", true},  // two characters inside a Chinese run
      {"报", "季度报告草稿", true},
      {"告报", "季度报告草稿", false},
      {"季度 草稿", "季度报告草稿", true},
      {"季度　草稿", "季度报告草稿", true},  // a full-width space separates words too
      {"report draft", "Draft of the report", true},
      {"report draft", "the report", false},
      {"<b>", "a <B> tag", true},
      {"a&b", "x A&B y", true},
      {"xyz", "abc", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SearchQuery(c.query).matches(c.text), c.matches) << c.query << " in " << c.text;
  }
}

TEST(TextSearchTest, RangesAreWholeCharactersOfTheShownTextJoinedWhereTheyMeet) {
  struct Case {
    std::string query;
    std::string text;
    std::vector<TextRange> ranges;
  };
  const std::vector<Case> cases{
      {"", "abc", {}},
      {"b", "abcb", {{1, 2}, {3, 4}}},
      {"ab bc", "abc", {{0, 3}}},     // overlapping words join
      {"a b", "ab", {{0, 2}}},        // touching ones too
      {"abc", "xＡＢＣ", {{1, 10}}},  // three bytes a full-width letter
      {"报告", "季度报告", {{6, 12}}},
      {"cafe", "café!", {{0, 5}}},  // a match ending inside é takes é whole
      {"ss", "Maße", {{2, 4}}},     // ß folds to two letters, both in it
      {"zzz", "abc", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SearchQuery(c.query).rangesIn(c.text), c.ranges) << c.query << " in " << c.text;
  }
}

TEST(TextSearchTest, AWordNeverSpansTwoPartsOfARecord) {
  const Task task{.title = "alpha", .tag = "beta", .description = "gamma"};
  EXPECT_TRUE(SearchQuery("pha").matchesFolded(searchTextOf(task)));
  EXPECT_TRUE(SearchQuery("alpha gamma").matchesFolded(searchTextOf(task)));
  EXPECT_FALSE(SearchQuery("alphabeta").matchesFolded(searchTextOf(task)));
  const Note note{.title = "Plan", .tag = "", .content = "第二季度"};
  EXPECT_TRUE(SearchQuery("季度").matchesFolded(searchTextOf(note)));
}

// After any change of the list, each record's text is its own, also for two records alike.
TEST(TextSearchTest, TheIndexFollowsTheListByPosition) {
  std::vector<Task> tasks{{.id = "a", .title = "One"}, {.id = "b", .title = "Two"}};
  SearchIndex<Task> index;
  EXPECT_EQ(index.texts(tasks, 1).size(), 2u);
  tasks[0].title = "Uno";
  tasks.insert(tasks.begin(), Task{.id = "c", .title = "ＴＷＯ"});
  tasks.push_back(tasks[2]);
  tasks.erase(tasks.begin() + 1);
  const auto texts = index.texts(tasks, 2);
  ASSERT_EQ(texts.size(), tasks.size());
  for (std::size_t i = 0; i < tasks.size(); ++i) EXPECT_EQ(texts[i], searchTextOf(tasks[i])) << i;
  EXPECT_EQ(texts[0], "two\n\n");
  // The same revision is not built again, even when asked with another list.
  EXPECT_EQ(index.texts({}, 2).size(), tasks.size());
}

}  // namespace
}  // namespace tessellon

/*
 * Checks the text that list rows show and the keys that tell rows apart. Each test runs a table of
 * inputs with expected results and prints the input when a text comparison fails. Previews
 * collapse white space before they are measured, so the limit applies to the collapsed text.
 * Labels come from a list of options made for a language, and row keys depend on the ids already
 * seen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/row_keys.hpp"
#include "workspace/note_preview.hpp"
#include "workspace/option_lists.hpp"
#include "workspace/select_option.hpp"

namespace tessellon {
namespace {

std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(NotePreview, CollapsesWhiteSpaceAndCutsAfter140Utf16Units) {
  const struct {
    std::string content;
    std::string preview;
  } cases[] = {
      {"", ""},
      {" \t\r\n\u3000\u00A0\uFEFF\u2028", ""},
      {"  first line\n\n  second\tline  ", "first line second line"},
      {"a\u00A0\u3000b\u2029\vc\fd", "a b c d"},
      {"\u200Bkept\u200B", "\u200Bkept\u200B"},  // zero-width space is not white space
      {repeat("a", 140), repeat("a", 140)},
      {repeat("a", 141), repeat("a", 140) + "..."},
      {repeat("a", 138) + "  \n b", repeat("a", 138) + " b"},  // 143 before collapsing
      {repeat("a", 139) + "  \n bc", repeat("a", 139) + " ..."},
      {repeat("中", 141), repeat("中", 140) + "..."},
      {repeat("😀", 70), repeat("😀", 70)},  // two units each: exactly 140
      {repeat("😀", 71), repeat("😀", 70) + "..."},
      {repeat("a", 139) + "😀", repeat("a", 139) + "..."},  // the pair would straddle 140
  };
  for (const auto& c : cases) EXPECT_EQ(notePreview(c.content), c.preview) << c.content;
}

// In the English rows label and value are the same, so only the Chinese rows prove that a label
// was looked up.
TEST(OptionLabel, ShowsTheOptionsLabelOrTheStoredWord) {
  const struct {
    std::vector<SelectOption> options;
    std::string value;
    std::string shown;
  } cases[] = {
      {statusOptions("en"), "In Progress", "In Progress"},
      {statusOptions("zh"), "Done", "已完成"},
      {priorityOptions("en"), "High", "High"},
      {priorityOptions("zh"), "Low", "低"},
      {priorityOptions("en"), "Urgent", "Urgent"},  // imported word with no option
      {statusOptions("zh"), "done", "done"},        // words are matched exactly
      {statusOptions("en"), "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(optionLabel(c.options, c.value), c.shown) << c.value;
}

TEST(RowKeys, RepeatedIdsGetTheirOccurrenceAndNoIdPassesForAnother) {
  const struct {
    std::vector<std::string> ids;
    std::vector<std::string> keys;
  } cases[] = {
      {{"task_a", "task_b"}, {"task_a", "task_b"}},
      {{"task_x", "task_y", "task_x", "task_x"}, {"task_x", "task_y", "task_x#2", "task_x#3"}},
      {{"a", "a", "a#2"}, {"a", "a#2", "a##2"}},
      {{"", ""}, {"", "#2"}},
  };
  for (const auto& c : cases) {
    // The keys object counts earlier ids across calls, so each case needs a fresh one.
    RowKeys keys;
    std::vector<std::string> made;
    for (const std::string& id : c.ids) made.push_back(keys.next(id));
    EXPECT_EQ(made, c.keys);
  }
}

}  // namespace
}  // namespace tessellon

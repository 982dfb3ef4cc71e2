/*
 * Keeps kPageBackground equal to the --bg colour in the embedded stylesheet. The stylesheet is
 * found through the first matching link in /index.html, so its file name may change freely. The
 * colours are compared as text, so letter case counts.
 */
#include "main/page_background.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "views/embedded_files.hpp"

namespace tessellon {
namespace {

TEST(PageBackground, IsTheBackgroundTheStylesheetGivesThePage) {
  const EmbeddedFile* index = findEmbeddedFile("/index.html");
  ASSERT_NE(index, nullptr);
  const std::string page(index->content);
  std::smatch link;
  ASSERT_TRUE(std::regex_search(page, link, std::regex(R"re(href="(/[^"]+\.css)")re")));
  const EmbeddedFile* style = findEmbeddedFile(link[1].str());
  ASSERT_NE(style, nullptr);
  const std::string css(style->content);
  std::smatch background;
  ASSERT_TRUE(std::regex_search(css, background, std::regex(R"(--bg:\s*(#[0-9a-fA-F]{6})[;}])")));
  EXPECT_EQ(background[1].str(), kPageBackground);
}

}  // namespace
}  // namespace tessellon

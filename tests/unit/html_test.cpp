/*
 * Compares markup built through the Html writer with the exact text expected, covering escaping,
 * optional attributes, non-ASCII text and preformatted blocks.
 */
#include "views/html.hpp"

#include <gtest/gtest.h>

namespace tessellon {
namespace {

TEST(Html, HostileTextArrivesAsTextInContentAndAttributes) {
  // The text already holds an escaped ampersand. It must be escaped once more, or a reader would
  // see a bare ampersand instead of the characters given.
  const std::string hostile = R"html(<img src=x onerror="alert('x')">&amp;)html";
  Html html;
  html.open("div", {{"title", hostile}}).text(hostile).close("div");
  EXPECT_EQ(html.str(),
            "<div title=\"&lt;img src=x onerror=&quot;alert(&#39;x&#39;)&quot;&gt;&amp;amp;\">"
            "&lt;img src=x onerror=&quot;alert(&#39;x&#39;)&quot;&gt;&amp;amp;</div>");
}

TEST(Html, FlagAttributesAreBareAndAbsentAttributesLeftOut) {
  Html html;
  html.empty("input", {{"id", "a"},
                       Attr::boolean("disabled", true),
                       Attr::boolean("hidden", false),
                       {"class", "active", false}});
  EXPECT_EQ(html.str(), "<input id=\"a\" disabled>");
}

TEST(Html, NonAsciiTextIsKeptAsItIs) {
  Html html;
  html.element("h1", {}, "Tessellon 汇流台");
  EXPECT_EQ(html.str(), "<h1>Tessellon 汇流台</h1>");
}

TEST(Html, PreformattedTextKeepsALeadingLineBreak) {
  Html html;
  // HTML parsers drop one line break directly after a pre start tag, so an extra one is written to
  // be dropped in place of the text's own.
  html.preformatted("pre", {}, "\nplan");
  EXPECT_EQ(html.str(), "<pre>\n\nplan</pre>");
}

}  // namespace
}  // namespace tessellon

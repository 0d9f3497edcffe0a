/*
 * Checks both uses of the console's text markup: stripping it to plain text, and parsing it into
 * lines of runs that each carry their own scale, alpha and colour. Stripping is tested with a
 * table of cases, including look-alikes that must stay as text; parsing is tested on the values of
 * single runs.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/console/RichText.h"

namespace {

using engine::RichText;

struct StripCase {
  const char* text;
  const char* plain;
};
// Lets a failing case be reported by its input text.
std::ostream& operator<<(std::ostream& out, const StripCase& c) { return out << '"' << c.text << '"'; }

class RichTextStripTest : public testing::TestWithParam<StripCase> {};

TEST_P(RichTextStripTest, TagsGoAndTheTextStays) { EXPECT_EQ(RichText::Strip(GetParam().text), GetParam().plain); }

INSTANTIATE_TEST_SUITE_P(Tags, RichTextStripTest,
                         testing::Values(StripCase{"<size=110%>Ball<size=85%>\n", "Ball\n"},
                                         StripCase{"<alpha=#66>public <alpha=#FF>Int32 Count()", "public Int32 Count()"},
                                         StripCase{"<color=#FF8800>Ball</color> x", "Ball x"},
                                         // Not tags of the console: shown as they are.
                                         StripCase{"a < b <b>bold</b> <size=big%>", "a < b <b>bold</b> <size=big%>"},
                                         StripCase{"<alpha=#6>x", "<alpha=#6>x"}));

TEST(RichTextTest, SizeAndAlphaApplyToWhatFollowsUntilTheNextTag) {
  RichText::Lines lines = RichText::Parse("<alpha=#66>static <alpha=#FF>Void Run()\n<size=110%>Big<size=85%>small");
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].size(), 2u);
  // Hex 66 is 102, and 102 / 255 gives an alpha of 0.4.
  EXPECT_NEAR(lines[0][0].alpha, 0x66 / 255.0f, 1e-6);
  EXPECT_EQ(lines[0][0].text, "static ");
  EXPECT_FLOAT_EQ(lines[0][1].alpha, 1.0f);
  ASSERT_EQ(lines[1].size(), 2u);
  // Percentages become factors: 110% is 1.1. The second size tag replaces the first instead of
  // multiplying it, so "small" gets 0.85, not 0.935.
  EXPECT_FLOAT_EQ(lines[1][0].scale, 1.1f);
  EXPECT_FLOAT_EQ(lines[1][1].scale, 0.85f);
  EXPECT_EQ(lines[1][1].text, "small");
}

TEST(RichTextTest, ColoredGivesTheSameTextTheSameColour) {
  std::string first = RichText::Colored("PlayerBehaviour");
  EXPECT_EQ(first, RichText::Colored("PlayerBehaviour"));
  EXPECT_EQ(RichText::Strip(first), "PlayerBehaviour");
  RichText::Lines lines = RichText::Parse(first);
  // One run means the colour covers the whole text.
  ASSERT_EQ(lines[0].size(), 1u);
  EXPECT_TRUE(lines[0][0].hasColor);
}

}  // namespace

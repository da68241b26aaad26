/*
 * Checks how a text is revealed over a placeholder: the number of characters shown is the visible
 * length times the progress, cut down to a whole number, and the rest of the placeholder follows.
 */
#include "engine/tween/TextReveal.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(TextRevealTest, CountsCodePointsAndSkipsTagsInRichText) {
  EXPECT_EQ(VisibleLength("abc", true), 3);
  EXPECT_EQ(VisibleLength("<color=#f00>あい</color>う", true), 3);
  EXPECT_EQ(VisibleLength("<b>a</b>", false), 8);
  EXPECT_EQ(VisibleLength("a<b", true), 3);  // not a tag
  EXPECT_EQ(VisibleLength("", true), 0);
}

TEST(TextRevealTest, ReplacesAFullWidthPlaceholderFromTheStart) {
  const std::string to = "きょうは<b>はれ</b>";
  const std::string placeholder = "　　　　　　";  // six full-width spaces
  EXPECT_EQ(RevealText(placeholder, to, 0.0f, true), placeholder);
  // Three of six characters are shown, and three of the six placeholder spaces remain.
  EXPECT_EQ(RevealText(placeholder, to, 0.5f, true), "きょう　　　");
  // Tags right after the last shown character come with it.
  EXPECT_EQ(RevealText(placeholder, to, 0.7f, true), "きょうは<b>　　");
  // The small addition keeps rounding from pulling 5/6 * 6 below 5, which would cut to 4.
  EXPECT_EQ(RevealText(placeholder, to, 5 / 6.f + 1e-4f, true), "きょうは<b>は　");
  EXPECT_EQ(RevealText(placeholder, to, 1.0f, true), to);
}

TEST(TextRevealTest, CutsRatherThanRoundsAndWorksWithoutAPlaceholder) {
  EXPECT_EQ(RevealText("", "abcd", 0.49f, true), "a");
  EXPECT_EQ(RevealText("", "abcd", 0.5f, true), "ab");
  // With rich text off the length is 5, so 2.5 is cut to 2 characters.
  EXPECT_EQ(RevealText("____", "a<i>b", 0.5f, false), "a<__");  // tags count as text
}

TEST(TextRevealTest, AShortPlaceholderLeavesNothingBehind) {
  // Three shown characters are more than the placeholder holds, so nothing is left to append.
  EXPECT_EQ(RevealText("__", "abcd", 0.75f, true), "abc");
  EXPECT_EQ(RevealText("__", "abcd", 0.25f, true), "a_");
}

TEST(TextRevealTest, BrokenUtf8CountsByteByByte) {
  const std::string broken = "a\xE3\x81";  // a cut three-byte character
  EXPECT_EQ(VisibleLength(broken, true), 3);
  EXPECT_EQ(RevealText("", broken, 2 / 3.f + 1e-4f, true), "a\xE3");
}

}  // namespace
}  // namespace engine

/*
 * Checks the layout function that places styled characters in a rect, breaks them into lines,
 * aligns them and marks which are drawn. It needs no world: each test parses a text, lays it out
 * with a fixed-width font and compares boxes, baselines or line contents. The even glyph size lets
 * every expected number be worked out by hand. With y upwards, lines are laid down from the top of
 * the rect, so later ones have smaller y values.
 */
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "engine/ui/FixedFontMetrics.h"
#include "engine/ui/RichTextParser.h"
#include "engine/ui/Utf8.h"
#include "support/CaseName.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using test::ExpectNear;

// Every glyph at size 10 is 10 wide, 8 above and 2 below the baseline; lines are 10 apart.
const FixedFontMetrics kFont;

// The rect's lower left corner is the origin and its default height is 100, so under upper
// alignment the first line's top is at y 100. The base size 10 matches the glyph sizes given for
// the font.
TextLayout Lay(const std::string& text, float width, TextAnchor alignment = TextAnchor::UpperLeft,
               float height = 100.0f) {
  TextLayoutSettings settings;
  settings.rect = {0.0f, 0.0f, width, height};
  settings.alignment = alignment;
  return LayoutText(ParseRichText(DecodeUtf8(text), 10.0f, true), kFont, settings);
}

// The lines as UTF-8 strings, line breaks left out.
std::vector<std::string> LinesOf(const TextLayout& layout) {
  std::vector<std::string> out;
  for (const TextLineInfo& line : layout.lines) {
    std::string s;
    // The last index is inclusive. A line break belongs to the line it ends, so it is filtered out
    // below and a blank line becomes an empty string.
    for (int i = line.firstCharacterIndex; i <= line.lastCharacterIndex; ++i) {
      const char32_t c = layout.characters[static_cast<size_t>(i)].character;
      if (c != U'\n') AppendUtf8(c, s);
    }
    out.push_back(s);
  }
  return out;
}

using Lines = std::vector<std::string>;

// The expected lines keep their trailing spaces, because a space stays on the line it ends.
struct WrapCase {
  const char* name;
  const char* text;
  float width;
  Lines lines;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class TextWrapTest : public ::testing::TestWithParam<WrapCase> {};

// Lines break after spaces first, and a word is cut only when it is longer than a whole line.
// Closing marks may not start a line and opening brackets may not end one.
TEST_P(TextWrapTest, LinesBreakWhereTheyMay) {
  const WrapCase& c = GetParam();
  EXPECT_EQ(LinesOf(Lay(c.text, c.width)), c.lines);
}

// At width 40 "aaaa" fills the line and its space hangs over the edge. At 50, five glyphs of
// "あいうえお。かき" fit, but the full stop may not start the next line, so it takes お down with it. At
// 60, "あいうえ「か」、き" would break before 」; か moves down to prevent that, and then 「 has to follow, as
// it may not end a line. In "できたね ！" the mark hangs instead, because pulling a character down
// would cut a word that fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrapTest,
    ::testing::Values(
        // Ten glyphs fit a line of 100.
        WrapCase{"AsciiAtSpaces", "hello world again", 100, Lines{"hello ", "world ", "again"}},
        WrapCase{"SpacesHangPastTheEdge", "aaaa bbbb", 40, Lines{"aaaa ", "bbbb"}},
        WrapCase{"ALongWordBreaksWhereItOverflows", "abcdefghijkl", 50,
                 Lines{"abcde", "fghij", "kl"}},
        WrapCase{"JapaneseWordsBreakAtTheirSpaces", "やったね！ めいじんだ！", 80,
                 Lines{"やったね！ ", "めいじんだ！"}},
        WrapCase{"AWordThatFitsALineIsNeverCut", "たいへん よく できました", 60,
                 Lines{"たいへん ", "よく ", "できました"}},
        WrapCase{"AWordMovesDownWholeBeforeItIsSplit", "あい うえおかきくけこさ", 50,
                 Lines{"あい ", "うえおかき", "くけこさ"}},
        WrapCase{"AJapaneseWordLongerThanALineBreaksWhereItOverflows", "あいうえおかきくけこさし",
                 50, Lines{"あいうえお", "かきくけこ", "さし"}},
        WrapCase{"SeveralSpacesHangTogether", "でんしゃ   が きた", 60,
                 Lines{"でんしゃ   ", "が きた"}},
        WrapCase{"TheFullWidthSpaceIsABreakAndNeverStartsALine", "でんしゃ\u3000が\u3000きた", 60,
                 Lines{"でんしゃ\u3000が\u3000", "きた"}},
        WrapCase{"EnglishAndJapaneseWordsMix", "go でんしゃ go", 60,
                 Lines{"go ", "でんしゃ ", "go"}},
        WrapCase{"ScriptsWithoutASpaceBetweenAreOneWord", "abc駅です", 40, Lines{"abc駅", "です"}},
        WrapCase{"AFullStopPullsThePreviousCharacterDown", "あいうえお。かき", 50,
                 Lines{"あいうえ", "お。かき"}},
        WrapCase{"ACommaAndAClosingBracketNeverStartALine", "あいうえ「か」、き", 60,
                 Lines{"あいうえ", "「か」、き"}},
        WrapCase{"SmallKanaStayWithTheirSyllable", "きしゃきしゃ", 30, Lines{"きしゃ", "きしゃ"}},
        WrapCase{"AClosingMarkHangsWhenNothingElseCan", "あ。", 10, Lines{"あ。"}},
        WrapCase{"AClosingMarkAfterASpaceHangsRatherThanCutTheWord", "できたね ！", 40,
                 Lines{"できたね ！"}},
        WrapCase{"LineBreaksEndLines", "ab\n\ncd", 100, Lines{"ab", "", "cd"}},
        WrapCase{"NoWidthNoWrap", "abcdefghijkl", 0, Lines{"abcdefghijkl"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayoutTest, CharactersCarryTheirBoxesAndLines) {
  const TextLayout layout = Lay("ab\ncd", 100.0f);
  ASSERT_EQ(layout.characters.size(), 5u);
  ASSERT_EQ(layout.lines.size(), 2u);
  // 'b': second glyph of the first line, whose top is the rect's top (y 100).
  const TextCharacterInfo& b = layout.characters[1];
  EXPECT_EQ(b.lineNumber, 0);
  // The ascent of 8 below the top at 100 gives the baseline 92, and the descent of 2 gives the
  // bottom at 90.
  EXPECT_FLOAT_EQ(b.baseline, 92.0f);
  ExpectNear(b.bottomLeft, {10.0f, 90.0f});
  ExpectNear(b.topLeft, {10.0f, 100.0f});
  ExpectNear(b.topRight, {20.0f, 100.0f});
  ExpectNear(b.bottomRight, {20.0f, 90.0f});
  // The line break belongs to the line it ends and takes no room.
  EXPECT_EQ(layout.characters[2].lineNumber, 0);
  EXPECT_FLOAT_EQ(layout.characters[2].advance, 0.0f);
  EXPECT_FALSE(layout.characters[2].isVisible);
  // 'c' starts the second line, 10 lower.
  const TextCharacterInfo& c = layout.characters[3];
  // The line break at index 2 counts, so 'c' is character 3 although it is the third letter.
  EXPECT_EQ(c.index, 3);
  EXPECT_EQ(c.lineNumber, 1);
  ExpectNear(c.bottomLeft, {0.0f, 80.0f});
  const TextLineInfo& second = layout.lines[1];
  EXPECT_EQ(second.firstCharacterIndex, 3);
  EXPECT_EQ(second.characterCount, 2);
  // The second line's top is the bottom of the first, 100 - 10.
  EXPECT_FLOAT_EQ(second.ascender, 90.0f);
  EXPECT_FLOAT_EQ(second.descender, 80.0f);
  EXPECT_FLOAT_EQ(second.lineHeight, 10.0f);
  // The size is that of the text and not of the rect: the widest line is 20, and two lines of 10
  // make the height.
  ExpectNear(layout.size, {20.0f, 20.0f});
}

struct AlignCase {
  const char* name;
  TextAnchor alignment;
  // Taking the lower left corner of 'a' is enough, since it moves with the whole block.
  Vector2 firstBottomLeft;  // of "ab" in the rect (0, 0, 100, 100)
};

void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class TextAlignTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignTest, TheTextSitsWhereItsAlignmentSays) {
  const TextLayout layout = Lay("ab", 100.0f, GetParam().alignment);
  ExpectNear(layout.characters[0].bottomLeft, GetParam().firstBottomLeft);
}

// The text is 20 x 10, which leaves 80 free across and 90 down. Centred text takes half of each,
// so MiddleCenter gives (40, 45), and LowerRight takes all the width and none of the height,
// giving (80, 0).
INSTANTIATE_TEST_SUITE_P(
    Anchors, TextAlignTest,
    ::testing::Values(AlignCase{"UpperLeft", TextAnchor::UpperLeft, {0, 90}},
                      AlignCase{"UpperCenter", TextAnchor::UpperCenter, {40, 90}},
                      AlignCase{"UpperRight", TextAnchor::UpperRight, {80, 90}},
                      AlignCase{"MiddleLeft", TextAnchor::MiddleLeft, {0, 45}},
                      AlignCase{"MiddleCenter", TextAnchor::MiddleCenter, {40, 45}},
                      AlignCase{"LowerRight", TextAnchor::LowerRight, {80, 0}}),
    ::test::ByName);

TEST(TextLayoutTest, TrailingSpacesDoNotCountForAlignment) {
  const TextLayout layout = Lay("aa bb", 30.0f, TextAnchor::UpperRight);
  ASSERT_EQ(layout.lines.size(), 2u);
  // The line holds "aa " and its space would fit the width of 30, yet only the two letters are
  // measured. Right alignment then starts them at 30 - 20 = 10 instead of 0.
  EXPECT_FLOAT_EQ(layout.lines[0].width, 20.0f);
  EXPECT_FLOAT_EQ(layout.characters[0].bottomLeft.x, 10.0f);
}

TEST(TextLayoutTest, ALineIsAsTallAsItsLargestCharacter) {
  const TextLayout layout = Lay("<size=20>A</size>b\nc", 100.0f);
  ASSERT_EQ(layout.lines.size(), 2u);
  const TextCharacterInfo& big = layout.characters[0];
  const TextCharacterInfo& small = layout.characters[1];
  // At size 20 the ascent is 16, so the shared baseline is 100 - 16. The small 'b' stands on the
  // same baseline and its top is only at 84 + 8 = 92.
  EXPECT_FLOAT_EQ(big.baseline, 84.0f);
  EXPECT_FLOAT_EQ(small.baseline, 84.0f);
  ExpectNear(big.topRight, {20.0f, 100.0f});
  ExpectNear(small.topLeft, {20.0f, 92.0f});
  EXPECT_FLOAT_EQ(layout.lines[0].ascender, 100.0f);
  EXPECT_FLOAT_EQ(layout.lines[0].lineHeight, 20.0f);
  // The next line keeps its own height below.
  EXPECT_FLOAT_EQ(layout.characters[3].baseline, 74.0f);
}

TEST(TextLayoutTest, LineSpacingSpreadsTheLines) {
  TextLayoutSettings settings;
  settings.rect = {0, 0, 100, 100};
  settings.lineSpacing = 1.5f;
  const auto layout = LayoutText(ParseRichText(U"a\nb", 10.0f, true), kFont, settings);
  // Index 2 is 'b', after 'a' and the line break. The spacing scales the step between baselines,
  // 10 * 1.5, and the sign is negative because lines go down.
  EXPECT_FLOAT_EQ(layout.characters[2].baseline - layout.characters[0].baseline, -15.0f);
}

TEST(TextLayoutTest, TruncationHidesTheLinesBelowTheRect) {
  TextLayoutSettings settings;
  // Lines of 10 from a top at 25 end at 15, 5 and -5, so the third passes the bottom edge at 0 and
  // is the one cut.
  settings.rect = {0, 0, 100, 25};
  settings.verticalOverflow = VerticalWrapMode::Truncate;
  const auto layout = LayoutText(ParseRichText(U"a\nb\nc", 10.0f, true), kFont, settings);
  // A truncated line stays in the result with its characters; only their visible flags are
  // cleared.
  ASSERT_EQ(layout.lines.size(), 3u);
  EXPECT_FALSE(layout.lines[1].truncated);
  EXPECT_TRUE(layout.lines[2].truncated);
  EXPECT_TRUE(layout.characters[2].isVisible);
  EXPECT_FALSE(layout.characters[4].isVisible);

  // The same rect with overflow allowed shows 'c' again, so the mode alone decides.
  settings.verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_TRUE(
      LayoutText(ParseRichText(U"a\nb\nc", 10.0f, true), kFont, settings).characters[4].isVisible);
}

TEST(TextLayoutTest, OnlyTheFirstVisibleCharactersAreDrawnButAllArePlaced) {
  TextLayoutSettings settings;
  settings.rect = {0, 0, 100, 100};
  settings.maxVisibleCharacters = 3;
  const auto layout = LayoutText(ParseRichText(U"ab cd", 10.0f, true), kFont, settings);
  std::vector<bool> visible;
  for (const auto& c : layout.characters) visible.push_back(c.isVisible);
  // The space is never drawn but still uses up one of the three, so just 'a' and 'b' show.
  EXPECT_EQ(visible, (std::vector<bool>{true, true, false, false, false}));
  // 'd' is hidden and yet placed after four glyphs of 10, as if no limit were set.
  ExpectNear(layout.characters[4].bottomLeft, {40.0f, 90.0f});
}

TEST(TextLayoutTest, TagColoursKeepTheTextsOpacity) {
  TextLayoutSettings settings;
  settings.rect = {0, 0, 100, 100};
  settings.color = {0.2f, 0.2f, 0.2f, 0.5f};
  const auto layout =
      LayoutText(ParseRichText(U"<color=#FF0000>a</color>b", 10.0f, true), kFont, settings);
  // The tag replaces the red, green and blue, while the text's opacity of 0.5 still applies, so
  // fading a text also fades its coloured parts.
  EXPECT_EQ(layout.characters[0].color, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(layout.characters[1].color, (Color{0.2f, 0.2f, 0.2f, 0.5f}));
}

TEST(TextLayoutTest, AnEmptyTextHasNoLines) {
  // No characters means no lines at all, rather than one blank line, so code that reads the first
  // line has to check for this.
  const TextLayout layout = Lay("", 100.0f);
  EXPECT_TRUE(layout.characters.empty());
  EXPECT_TRUE(layout.lines.empty());
  ExpectNear(layout.size, {0.0f, 0.0f});
}

}  // namespace
}  // namespace engine

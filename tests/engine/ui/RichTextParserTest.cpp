/*
 * Checks how marked-up text becomes a list of styled characters, and how UTF-8 is decoded and
 * encoded around that step. The helpers decode a string, parse it and join the remaining
 * characters again, so a tag that was understood vanishes from the result and one that was not
 * stays readable in it. Further tests look at the bold, italic, size and colour carried by single
 * characters.
 */
#include "engine/ui/RichTextParser.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "engine/ui/Utf8.h"
#include "support/CaseName.h"
#include "tests/engine/math/MathPrinters.h"

namespace engine {
namespace {

// Styles are dropped here, so two results compare equal when the same characters survive, however
// they are styled.
std::string Plain(const std::vector<StyledCharacter>& chars) {
  std::string out;
  for (const auto& c : chars) AppendUtf8(c.codePoint, out);
  return out;
}

// The base size is 10, which is what a character carries outside any size tag. The parser works on
// code points, so the text is decoded first.
std::vector<StyledCharacter> Parse(const std::string& text, bool rich = true) {
  return ParseRichText(DecodeUtf8(text), 10.0f, rich);
}

struct StripCase {
  const char* name;
  const char* text;
  const char* plain;
};

// Prints the marked-up text itself, since that says more in a failure than the case name.
void PrintTo(const StripCase& c, std::ostream* os) { *os << c.text; }

class RichTextStripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(RichTextStripTest, KnownTagsAreReadAndEverythingElseStays) {
  EXPECT_EQ(Plain(Parse(GetParam().text)), GetParam().plain) << GetParam().text;
}

// A tag counts only if its name, its value and its brackets all fit; otherwise its characters are
// kept as they stand. In "<<b>x</b>" the first bracket starts no tag and stays, while the second
// opens a real one, which leaves "<x".
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextStripTest,
    ::testing::Values(StripCase{"Bold", "<b>ab</b>c", "abc"},
                      StripCase{"Italic", "<i>a</i><B>b</B>", "ab"},
                      StripCase{"Size", "<size=20>big</size>", "big"},
                      StripCase{"Colour", "<color=#FF000080>x</color>y", "xy"},
                      StripCase{"ColourWord", "<color=red>駅</color>に", "駅に"},
                      StripCase{"QuotedColour", "<color=\"blue\">x</color>", "x"},
                      // Unknown tags and bad values are text.
                      StripCase{"UnknownTag", "<foo>x</foo>", "<foo>x</foo>"},
                      StripCase{"SizeNotANumber", "<size=abc>x</size>", "<size=abc>x</size>"},
                      StripCase{"NegativeSize", "<size=-3>x", "<size=-3>x"},
                      StripCase{"ShortColour", "<color=#12345>x", "<color=#12345>x"},
                      StripCase{"UnknownColour", "<color=nope>x", "<color=nope>x"},
                      StripCase{"ValueOnBold", "<b=1>x", "<b=1>x"},
                      // A closing tag with nothing open, and stray brackets.
                      StripCase{"StrayClosingTag", "a</b>", "a</b>"},
                      StripCase{"SpacedBrackets", "a < b > c", "a < b > c"},
                      StripCase{"DoubleOpenBracket", "<<b>x</b>", "<x"},
                      StripCase{"LessThan", "1 < 2", "1 < 2"}),
    ::test::ByName);

TEST(RichTextParserTest, StylesApplyBetweenTheirTags) {
  // The tags overlap instead of nesting: closing bold inside italic ends bold alone, so 'd' is
  // still italic.
  const auto chars = Parse("a<b>b<i>c</b>d</i>e");
  ASSERT_EQ(chars.size(), 5u);
  EXPECT_FALSE(chars[0].bold);
  EXPECT_TRUE(chars[1].bold);
  EXPECT_TRUE(chars[2].bold && chars[2].italic);
  EXPECT_TRUE(!chars[3].bold && chars[3].italic);
  EXPECT_FALSE(chars[4].bold || chars[4].italic);
}

TEST(RichTextParserTest, SizesAndColoursNestAndCloseTheLatest) {
  const auto chars = Parse(
      "<size=20>A<size=5.5>b</size>C</size>d<color=red>e<color=#00FF0080>f</color>g</color>h");
  // Confirms that the tags are gone before the indices below are used; they count only the eight
  // letters.
  ASSERT_EQ(Plain(chars), "AbCdefgh");
  EXPECT_FLOAT_EQ(chars[0].fontSize, 20.0f);
  EXPECT_FLOAT_EQ(chars[1].fontSize, 5.5f);
  EXPECT_FLOAT_EQ(chars[2].fontSize, 20.0f);
  // After the last closing tag the size is back at the base of 10, while a colour outside its tags
  // is left unset, so that the layout can use the text's own.
  EXPECT_FLOAT_EQ(chars[3].fontSize, 10.0f);
  EXPECT_FALSE(chars[3].color.has_value());
  ASSERT_TRUE(chars[4].color && chars[5].color && chars[6].color);
  EXPECT_EQ(*chars[4].color, (Color{1, 0, 0, 1}));
  // The last two hex digits are the opacity: 0x80 is 128, out of 255.
  EXPECT_EQ(*chars[5].color, (Color{0, 1, 0, 128 / 255.0f}));
  EXPECT_EQ(*chars[6].color, (Color{1, 0, 0, 1}));
  EXPECT_FALSE(chars[7].color.has_value());
}

TEST(RichTextParserTest, ColourNamesAndHexIgnoreCase) {
  const auto chars = Parse("<color=ORANGE>a</color><color=#00ff7F>b</color>");
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(*chars[0].color, Color::FromRgba8(0xFF, 0xA5, 0x00));
  EXPECT_EQ(*chars[1].color, Color::FromRgba8(0x00, 0xFF, 0x7F));
}

TEST(RichTextParserTest, WithoutRichTextEveryCharacterIsLiteral) {
  EXPECT_EQ(Plain(Parse("<b>x</b>", false)), "<b>x</b>");
  // Index 3 is the 'x', since the three characters of "<b>" are now part of the text.
  EXPECT_FALSE(Parse("<b>x</b>", false)[3].bold);
}

TEST(RichTextParserTest, BrokenUtf8ShowsAsReplacementMarks) {
  // The first two bytes begin a three-byte sequence that 'b' cuts short. Each stray byte gives one
  // mark and 'b' itself is not swallowed.
  const std::string broken = std::string("a") + char(0xE3) + char(0x81) + "b";
  EXPECT_EQ(DecodeUtf8(broken), (std::u32string{U'a', U'\uFFFD', U'\uFFFD', U'b'}));
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), (std::u32string{U'\uFFFD', U'\uFFFD'}));  // overlong
  // The text mixes three-byte and four-byte sequences, so the round trip covers both lengths.
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("駅えき😀")), "駅えき😀");
}

}  // namespace
}  // namespace engine

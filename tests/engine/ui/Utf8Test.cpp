/*
 * Checks the conversion between UTF-8 bytes and code points in both directions. Decoding is driven
 * by a table of byte strings with their expected code points, covering the limits of each sequence
 * length and the malformed forms. Encoding is checked against exact bytes, then decoded again to
 * show that valid text survives the round trip.
 */
#include "engine/ui/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

constexpr char32_t kBad = U'\uFFFD';

// The bytes are a std::string rather than a C string so that a case can contain a zero byte.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u32string codePoints;
};

TEST(Utf8Test, DecodesWellFormedTextAndMarksEachBadByte) {
  // A malformed sequence gives one mark per byte, not one per sequence: E3 81 gives two. After a
  // bad byte decoding resumes at the very next one, so in E3 E3 81 8D the first E3 is marked and
  // the rest still gives 0x3000 + 0x40 + 0x0D = U+304D. The case starting with a zero byte passes
  // its length, 1 + 2 + 3 + 4 = 10, because the string would otherwise end at once. Some literals
  // are split in two because a hex escape would swallow a following letter such as b.
  const std::vector<DecodeCase> cases{
      {"empty", "", U""},
      {"ascii", "Go!", U"Go!"},
      {"two bytes", "\xC3\xA9", U"\u00E9"},
      {"kana", "\xE3\x81\x8D\xE3\x82\x83", U"\u304D\u3083"},
      {"kanji", "\xE6\xB1\xBD", U"\u6C7D"},
      {"smallest of each length", std::string("\x00\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", 10),
       std::u32string{0, 0x80, 0x800, 0x10000}},
      {"largest of each length", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
       std::u32string{0x7F, 0x7FF, 0xFFFF, 0x10FFFF}},
      // Four-byte code points beyond the basic plane.
      {"locomotive", "\xF0\x9F\x9A\x82", U"\U0001F682"},
      {"musical symbol", "\xF0\x9D\x84\x9E", U"\U0001D11E"},
      {"around the edge of the surrogates", "\xED\x9F\xBF\xEE\x80\x80", U"\uD7FF\uE000"},
      // Overlong forms: a slash written long never becomes a slash.
      {"overlong slash in two", "\xC0\xAF", {kBad, kBad}},
      {"overlong slash in three", "\xE0\x80\xAF", {kBad, kBad, kBad}},
      {"overlong slash in four", "\xF0\x80\x80\xAF", {kBad, kBad, kBad, kBad}},
      {"overlong nul", "\xC0\x80", {kBad, kBad}},
      {"overlong largest two-byte value", "\xE0\x9F\xBF", {kBad, kBad, kBad}},
      {"C1 lead", "\xC1\xBF", {kBad, kBad}},
      // Surrogates are not characters.
      {"high surrogate", "\xED\xA0\x80", {kBad, kBad, kBad}},
      {"low surrogate", "\xED\xBF\xBF", {kBad, kBad, kBad}},
      {"surrogate pair written out",
       "\xED\xA0\xBD\xED\xB8\x80",
       {kBad, kBad, kBad, kBad, kBad, kBad}},
      // Past the last code point.
      {"above U+10FFFF", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", {kBad, kBad, kBad, kBad, kBad}},
      {"0xFF",
       "a\xFF"
       "b",
       U"a\uFFFDb"},
      // Truncated sequences: what is there is marked, the next character survives.
      {"lone lead at the end", "a\xE3", U"a\uFFFD"},
      {"three-byte cut after two", "\xE3\x81", {kBad, kBad}},
      {"four-byte cut after three", "\xF0\x9F\x9A", {kBad, kBad, kBad}},
      {"cut short by a letter",
       "\xE3\x81"
       "A",
       U"\uFFFD\uFFFDA"},
      {"cut short by a character", "\xE3\xE3\x81\x8D", U"\uFFFD\u304D"},
      {"stray continuation",
       "\x80"
       "a\xBF",
       U"\uFFFDa\uFFFD"},
  };
  for (const DecodeCase& c : cases) {
    // A mismatch does not stop the loop, and the name tells which row it came from.
    EXPECT_EQ(DecodeUtf8(c.bytes), c.codePoints) << c.name;
  }
}

TEST(Utf8Test, EncodingRoundTripsAndRefusesWhatIsNotACharacter) {
  // The text has characters of one, two, three and four bytes and ends with the highest code point
  // there is, 17 bytes in total.
  const std::u32string text = U"a\u00E9\u6C7D\u304D\U0001F682\U0010FFFF";
  const std::string bytes = EncodeUtf8(text);
  EXPECT_EQ(bytes, "a\xC3\xA9\xE6\xB1\xBD\xE3\x81\x8D\xF0\x9F\x9A\x82\xF4\x8F\xBF\xBF");
  // The round trip holds for valid characters only: a value that was replaced while encoding comes
  // back as U+FFFD, not as what it was.
  EXPECT_EQ(DecodeUtf8(bytes), text);
  // A surrogate or a value past the last code point is written as the replacement mark.
  EXPECT_EQ(EncodeUtf8(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace engine

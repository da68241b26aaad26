/*
 * Runs DecodeUtf8 over a table of byte strings, well-formed and malformed, and compares the code
 * points. Malformed input is expected to yield replacement characters while the valid text around
 * it survives.
 */
#include "app/render/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u32string expected;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, Decodes) { EXPECT_EQ(DecodeUtf8(GetParam().bytes), GetParam().expected); }

const char32_t R = kReplacementCharacter;

// A broken sequence gives one replacement, and decoding resumes at the first byte that does not
// belong to it: E3 81 7A becomes R, then z. FF and FE can't start a sequence, so each gives its
// own. ED A0 80 would be U+D800, and F4 90 80 80 would be 0x110000, one past the last code point.
// The NUL case passes its length, 3, because a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Test,
    ::testing::Values(Utf8Case{"empty", "", U""}, Utf8Case{"ascii", "Ab 1", U"Ab 1"},
                      Utf8Case{"kana_and_kanji", "きかんしゃ汽車", U"きかんしゃ汽車"},
                      Utf8Case{"two_byte", "\xC3\xA9", U"\u00E9"},
                      Utf8Case{"four_byte", "\xF0\x9F\x9A\x82", U"\U0001F682"},
                      Utf8Case{"stray_continuation", "a\x80z", std::u32string{U'a', R, U'z'}},
                      Utf8Case{"truncated_at_end", "a\xE3\x81", std::u32string{U'a', R}},
                      Utf8Case{"truncated_before_ascii", "\xE3\x81z", std::u32string{R, U'z'}},
                      Utf8Case{"overlong_slash", "\xC0\xAF", std::u32string{R}},
                      Utf8Case{"overlong_three_byte", "\xE0\x80\xAF", std::u32string{R}},
                      Utf8Case{"surrogate", "\xED\xA0\x80", std::u32string{R}},
                      Utf8Case{"above_unicode", "\xF4\x90\x80\x80", std::u32string{R}},
                      Utf8Case{"invalid_lead", "\xFF\xFE", std::u32string{R, R}},
                      Utf8Case{"nul_kept", std::string("a\0b", 3),
                               std::u32string{U'a', U'\0', U'b'}}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app

/*
 * Runs a table of texts through ParseDecimalFloat and checks each result against the float it must
 * yield, or against no value. One parameterized body serves the whole table, so a further parsing
 * rule is covered by adding a row.
 */
#include "engine/core/FloatParse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace engine {
namespace {

struct FloatCase {
  std::string name;
  std::string text;
  // nullopt means the text must be refused as a whole: "12px" gives nothing, not 12.
  std::optional<float> expected;
};

class FloatParseTest : public testing::TestWithParam<FloatCase> {};

TEST_P(FloatParseTest, ReadsTheWholeTextOrNothing) {
  const FloatCase& c = GetParam();
  const std::optional<float> value = ParseDecimalFloat(c.text);
  // The ASSERT leaves the test on a mismatch, so the dereference below is reached only when both
  // sides hold a value.
  ASSERT_EQ(value.has_value(), c.expected.has_value()) << "'" << c.text << "'";
  if (c.expected) {
    EXPECT_EQ(*value, *c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FloatParseTest,
    testing::Values(
        FloatCase{"Whole", "24", 24.0f}, FloatCase{"Fraction", "0.5", 0.5f},
        FloatCase{"NoLeadingDigit", ".25", 0.25f}, FloatCase{"TrailingPoint", "3.", 3.0f},
        FloatCase{"Exponent", "1.5e2", 150.0f}, FloatCase{"Negative", "-2", -2.0f},
        // Rounded to nearest, as from_chars does: 0.1f is not 0.1.
        FloatCase{"RoundsToNearest", "0.1", 0.1f},
        FloatCase{"ManyDigits", "33.333333333333333333", 33.333333333333333333f},
        FloatCase{"Empty", "", std::nullopt}, FloatCase{"Point", ".", std::nullopt},
        FloatCase{"TwoPoints", "1.2.3", std::nullopt}, FloatCase{"Unit", "12px", std::nullopt},
        FloatCase{"LeadingSpace", " 12", std::nullopt},
        FloatCase{"TrailingSpace", "12 ", std::nullopt}, FloatCase{"Plus", "+12", std::nullopt},
        FloatCase{"Comma", "1,5", std::nullopt}),
    [](const testing::TestParamInfo<FloatCase>& info) { return info.param.name; });

}  // namespace
}  // namespace engine

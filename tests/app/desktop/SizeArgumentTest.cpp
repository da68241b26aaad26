/*
 * Pins down which texts ParseSize accepts as a size. An accepted text yields width and height as x
 * and y, while a refused one yields an error that quotes it. The refusals share one parameterised
 * test, fed from a table of named cases.
 */
#include "app/desktop/SizeArgument.h"

#include <gtest/gtest.h>

#include <string>

#include "support/CaseName.h"

namespace app {
namespace {

TEST(SizeArgumentTest, ReadsWidthByHeight) {
  auto size = ParseSize("1280x720");
  ASSERT_TRUE(size.Ok()) << size.ErrorMessage();
  EXPECT_EQ(size->x, 1280);
  EXPECT_EQ(size->y, 720);
  auto upper = ParseSize("1X8192");
  ASSERT_TRUE(upper.Ok());
  EXPECT_EQ(upper->y, 8192);
}

struct BadSize {
  const char* name;
  const char* text;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the struct's bytes.
void PrintTo(const BadSize& c, std::ostream* os) { *os << c.name; }

class SizeArgumentRefusalTest : public ::testing::TestWithParam<BadSize> {};

TEST_P(SizeArgumentRefusalTest, RefusesWithTheTextInTheMessage) {
  const char* text = GetParam().text;
  auto size = ParseSize(text);
  ASSERT_FALSE(size.Ok());
  // The quotes are part of the search, so a stray space, as in ' 1280x720', must show up inside
  // them.
  EXPECT_NE(size.ErrorMessage().find(std::string("'") + text + "'"), std::string::npos)
      << size.ErrorMessage();
}

// 99999999999 does not fit a 32-bit int, while 9000 does and is refused for its size alone.
INSTANTIATE_TEST_SUITE_P(
    Bad, SizeArgumentRefusalTest,
    ::testing::Values(BadSize{"Empty", ""}, BadSize{"NoX", "1280"}, BadSize{"NoHeight", "1280x"},
                      BadSize{"NoWidth", "x720"}, BadSize{"ZeroWidth", "0x720"},
                      BadSize{"ZeroHeight", "1280x0"}, BadSize{"MinusSign", "-1280x720"},
                      BadSize{"PlusSign", "+1280x720"}, BadSize{"ThreeParts", "1280x720x2"},
                      BadSize{"Fraction", "12.5x7"}, BadSize{"LeadingSpace", " 1280x720"},
                      BadSize{"TrailingSpace", "1280x720 "}, BadSize{"OverTheLimit", "9000x720"},
                      BadSize{"Overflow", "99999999999x1"}),
    ::test::ByName);

}  // namespace
}  // namespace app

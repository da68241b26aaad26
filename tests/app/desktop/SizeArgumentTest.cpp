#include "app/desktop/SizeArgument.h"

#include <gtest/gtest.h>

#include <string>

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

class SizeArgumentRefusalTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SizeArgumentRefusalTest, RefusesWithTheTextInTheMessage) {
  auto size = ParseSize(GetParam());
  ASSERT_FALSE(size.Ok());
  EXPECT_NE(size.ErrorMessage().find(std::string("'") + GetParam() + "'"), std::string::npos)
      << size.ErrorMessage();
}

INSTANTIATE_TEST_SUITE_P(Bad, SizeArgumentRefusalTest,
                         ::testing::Values("", "1280", "1280x", "x720", "0x720", "1280x0",
                                           "-1280x720", "+1280x720", "1280x720x2", "12.5x7",
                                           " 1280x720", "1280x720 ", "9000x720", "99999999999x1"));

}  // namespace
}  // namespace app

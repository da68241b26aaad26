/*
 * Checks that ColorForName takes its colour from a leading colour word, whatever the case, and
 * otherwise gives a name a colour that stays the same from call to call.
 */
#include "app/render/NameColor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace app {
namespace {

TEST(NameColorTest, ColourWordBeforeTheFirstUnderscoreGivesThatColour) {
  const engine::Color red = ColorForName("Red_Car01");
  EXPECT_GT(red.r, red.g + 0.2f);
  EXPECT_GT(red.r, red.b + 0.2f);
  const engine::Color blue = ColorForName("blue_engine");
  EXPECT_GT(blue.b, blue.r + 0.2f);
  // A name may be the colour word alone, and a space ends the word just as an underscore does.
  EXPECT_EQ(ColorForName("YELLOW"), ColorForName("Yellow_Tender"));
  EXPECT_EQ(ColorForName("Green Tree"), ColorForName("green_leaves"));
}

TEST(NameColorTest, OtherNamesKeepOneColourEach) {
  EXPECT_EQ(ColorForName("Station"), ColorForName("Station"));
  // "Redwood" is not the colour word "red".
  EXPECT_EQ(ColorForName("Redwood"), ColorForName("Redwood"));
  // Packs red, green and blue into one number, so the set counts distinct colours. Different names
  // may share one, hence only three are asked of seven names.
  std::set<std::uint32_t> seen;
  for (const char* name : {"Station", "Bridge", "Tunnel", "Signal", "Hill", "Pond", "House"}) {
    const engine::Color32 c = ColorForName(name).ToRgba8();
    seen.insert((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
  }
  EXPECT_GE(seen.size(), 3u);  // the palette is used, not one colour for all
}

}  // namespace
}  // namespace app

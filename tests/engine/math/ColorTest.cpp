/*
 * Checks conversion between float colors and 8-bit channels, then color arithmetic and blending.
 * Channels outside 0 to 1 are clamped on the way to bytes, but addition leaves its sums unclamped.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathPrinters.h"

namespace engine {
namespace {

TEST(ColorTest, EightBitRoundTripForEveryValue) {
  // Counts in an int because a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int v = 0; v <= 255; ++v) {
    auto b = static_cast<std::uint8_t>(v);
    Color32 back = Color::FromRgba8(b, b, b, b).ToRgba8();
    EXPECT_EQ(back, (Color32{b, b, b, b})) << v;
  }
  EXPECT_EQ(Color::FromRgba8(255, 51, 0), (Color{1, 0.2f, 0, 1}));
}

TEST(ColorTest, ToRgba8ClampsAndRounds) {
  // 0.5 * 255 = 127.5 rounds up to 128, where truncation would give 127.
  EXPECT_EQ((Color{1.5f, -0.2f, 0.5f, 1}).ToRgba8(), (Color32{255, 0, 128, 255}));
  EXPECT_EQ((Color{0.499f / 255.0f, 0, 0, 0}).ToRgba8(), (Color32{0, 0, 0, 0}));
}

TEST(ColorTest, ArithmeticLerpGrayscale) {
  // Alpha is added like the other channels, so two opaque colors sum to 2.
  EXPECT_EQ(Color::Red() + Color::Green(), (Color{1, 1, 0, 2}));
  EXPECT_EQ(Color::White() * (Color{0.5f, 0.25f, 1, 0.5f}), (Color{0.5f, 0.25f, 1, 0.5f}));
  EXPECT_EQ(Color::White() * 0.5f, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(Lerp(Color::Black(), Color::White(), 0.5f), Color::Gray());
  EXPECT_EQ(Lerp(Color::Black(), Color::White(), 4.0f), Color::White());
  EXPECT_EQ(Lerp(Color::Clear(), Color::Red(), 0.5f), (Color{0.5f, 0, 0, 0.5f}));
  EXPECT_FLOAT_EQ(Color::White().Grayscale(), 1.0f);
  EXPECT_FLOAT_EQ(Color::Green().Grayscale(), 0.587f);
  EXPECT_EQ((Color{0.1f, 0.2f, 0.3f}).a, 1.0f);  // opaque unless told otherwise
}

}  // namespace
}  // namespace engine

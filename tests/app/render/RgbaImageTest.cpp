/*
 * Checks that Downsample shrinks an RGBA image by averaging square blocks, channel by channel.
 */
#include "app/render/RgbaImage.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(RgbaImageTest, DownsampleAveragesBlocks) {
  RgbaImage image;
  image.width = 4;
  image.height = 2;
  // Left block black and white, right block all 100.
  image.pixels = {0,   0,   0,   255, 255, 255, 255, 255, 100, 100, 100, 100, 100, 100, 100, 100,
                  255, 255, 255, 255, 0,   0,   0,   255, 100, 100, 100, 100, 100, 100, 100, 100};
  const RgbaImage half = Downsample(image, 2);
  ASSERT_EQ(half.width, 2);
  ASSERT_EQ(half.height, 1);
  // Two black and two white pixels sum to 510, and 510 / 4 = 127.5, so the mean must round up, not
  // truncate.
  EXPECT_EQ(half.At(0, 0)[0], 128);
  EXPECT_EQ(half.At(0, 0)[3], 255);
  EXPECT_EQ(half.At(1, 0)[2], 100);
  EXPECT_EQ(Downsample(image, 1).pixels, image.pixels);
}

}  // namespace
}  // namespace app

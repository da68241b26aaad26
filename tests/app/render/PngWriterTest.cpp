/*
 * Encodes small RGBA images as PNG and reads them back with stb_image, and checks that images
 * without matching pixel data are refused.
 */
#include "app/render/PngWriter.h"

#include <gtest/gtest.h>

#include <stb/stb_image.h>

namespace app {
namespace {

TEST(PngWriterTest, EncodedPixelsDecodeUnchanged) {
  RgbaImage image;
  image.width = 3;
  image.height = 2;
  // The third pixel is blue with alpha 0: its colour must survive too, so alpha may not be
  // multiplied in.
  image.pixels = {255, 0, 0, 255, 0,   255, 0,   128, 0, 0, 255, 0,
                  1,   2, 3, 4,   250, 251, 252, 253, 9, 8, 7,   255};
  auto png = EncodePng(image);
  ASSERT_TRUE(png.Ok()) << png.ErrorMessage();
  int w = 0, h = 0, channels = 0;
  stbi_uc* data =
      stbi_load_from_memory(png->data(), static_cast<int>(png->size()), &w, &h, &channels, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(std::vector<std::uint8_t>(data, data + 24), image.pixels);
  stbi_image_free(data);
}

TEST(PngWriterTest, RefusesAnImageWithoutPixels) {
  RgbaImage empty;
  EXPECT_FALSE(EncodePng(empty).Ok());
  RgbaImage wrong;
  wrong.width = 2;
  wrong.height = 2;
  // A 2 x 2 image needs 16 bytes.
  wrong.pixels.resize(3);
  EXPECT_FALSE(EncodePng(wrong).Ok());
}

}  // namespace
}  // namespace app

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/commands/ScreenshotCommand.h"
#include "app/render/RgbaImage.h"

#include <stb/stb_image.h>

namespace app {
namespace {

namespace fs = std::filesystem;

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("railbook-shot-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The PNG as stb_image reads it: what any viewer would show.
  RgbaImage Load(const fs::path& path) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    RgbaImage image;
    if (!data) return image;
    image.width = w;
    image.height = h;
    image.pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return image;
  }

  fs::path dir_;
};

std::uint32_t Key(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

TEST_F(ScreenshotTest, DemoSceneIsDrawnWithoutADisplay) {
  ScreenshotRequest request;
  request.output = (dir_ / "demo.png").string();
  request.size = {640, 360};
  request.frame = 3;
  const auto taken = TakeScreenshot(request);
  ASSERT_TRUE(taken.Ok()) << taken.ErrorMessage();

  const RgbaImage image = Load(request.output);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 360);

  // The middle shows the train, the station and the trees: many colours, not a blank.
  std::set<std::uint32_t> colours;
  for (int y = 90; y < 270; ++y) {
    for (int x = 160; x < 480; ++x) colours.insert(Key(image.At(x, y)));
  }
  EXPECT_GE(colours.size(), 200u);

  // The near ground fills the bottom rows completely: no hole shows the sky behind it.
  for (int y = 330; y < 360; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::uint8_t* p = image.At(x, y);
      ASSERT_GT(p[1], p[0] + 20) << x << "," << y;
      ASSERT_GT(p[1], p[2] + 20) << x << "," << y;
    }
  }

  // The Japanese label in the top-left panel has dark strokes on white.
  int dark = 0;
  for (int y = 40; y < 72; ++y) {
    for (int x = 56; x < 300; ++x) dark += image.At(x, y)[0] < 150 ? 1 : 0;
  }
  EXPECT_GT(dark, 100);
}

TEST_F(ScreenshotTest, LaterFramesShowTheTrainElsewhere) {
  ScreenshotRequest request;
  request.size = {320, 180};
  request.supersample = 1;
  request.frame = 1;
  request.output = (dir_ / "a.png").string();
  ASSERT_TRUE(TakeScreenshot(request).Ok());
  request.frame = 60;  // two seconds on: the shuttle has rolled along
  request.output = (dir_ / "b.png").string();
  ASSERT_TRUE(TakeScreenshot(request).Ok());
  const RgbaImage a = Load(dir_ / "a.png");
  const RgbaImage b = Load(dir_ / "b.png");
  ASSERT_EQ(a.pixels.size(), b.pixels.size());
  EXPECT_NE(a.pixels, b.pixels);
}

TEST_F(ScreenshotTest, BadRequestsAreRefusedWithTheReason) {
  ScreenshotRequest request;
  request.size = {64, 36};
  request.output = (dir_ / "x.png").string();
  request.scene = "Stage0101";
  auto unknown = TakeScreenshot(request);
  ASSERT_FALSE(unknown.Ok());
  EXPECT_NE(unknown.ErrorMessage().find("Stage0101"), std::string::npos);

  request.scene = kDemoSceneName;
  request.frame = -1;
  EXPECT_FALSE(TakeScreenshot(request).Ok());

  request.frame = 1;
  request.output = (dir_ / "missing-dir" / "x.png").string();
  EXPECT_FALSE(TakeScreenshot(request).Ok());
  EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

}  // namespace
}  // namespace app

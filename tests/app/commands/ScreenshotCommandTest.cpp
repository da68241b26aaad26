#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/GameBoot.h"
#include "app/commands/ScreenshotCommand.h"
#include "app/render/RgbaImage.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/tilemap/Tilemap.h"
#include "game/rail/RailTilemap.h"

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
  request.boot.scene = kDemoSceneName;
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
  request.boot.scene = kDemoSceneName;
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

TEST_F(ScreenshotTest, ATouchScriptIsPlayedBeforeThePicture) {
  ScreenshotRequest request;
  request.boot.scene = "000001_Puzzle";
  request.boot.dataDir = dir_ / "data";
  request.size = {320, 180};
  request.supersample = 1;
  request.frame = 150;  // the script's drag has coupled the engine to its car by then
  request.output = (dir_ / "still.png").string();
  ASSERT_TRUE(TakeScreenshot(request).Ok());
  request.touches = RAILBOOK_SOURCE_DIR "/tests/app/data/clear-000001.json";
  request.output = (dir_ / "played.png").string();
  const auto played = TakeScreenshot(request);
  ASSERT_TRUE(played.Ok()) << played.ErrorMessage();
  const RgbaImage still = Load(dir_ / "still.png");
  const RgbaImage moved = Load(dir_ / "played.png");
  ASSERT_EQ(still.pixels.size(), moved.pixels.size());
  EXPECT_NE(still.pixels, moved.pixels);

  request.frame = 0;
  const auto refused = TakeScreenshot(request);
  ASSERT_FALSE(refused.Ok());
  EXPECT_NE(refused.ErrorMessage().find("--touches"), std::string::npos);
  request.frame = 10;
  request.touches = dir_ / "no-such-script.json";
  const auto missing = TakeScreenshot(request);
  ASSERT_FALSE(missing.Ok());
  EXPECT_NE(missing.ErrorMessage().find("no-such-script.json"), std::string::npos)
      << missing.ErrorMessage();
}

TEST_F(ScreenshotTest, BadRequestsAreRefusedWithTheReason) {
  ScreenshotRequest request;
  request.size = {64, 36};
  request.output = (dir_ / "x.png").string();
  request.boot.scene = "Stage0101";
  auto unknown = TakeScreenshot(request);
  ASSERT_FALSE(unknown.Ok());
  EXPECT_NE(unknown.ErrorMessage().find("Stage0101"), std::string::npos);

  request.boot.scene = kDemoSceneName;
  request.frame = -1;
  EXPECT_FALSE(TakeScreenshot(request).Ok());

  request.frame = 1;
  request.output = (dir_ / "missing-dir" / "x.png").string();
  EXPECT_FALSE(TakeScreenshot(request).Ok());
  EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

TEST_F(ScreenshotTest, OnlyARegularFileIsWrittenAndItKeepsItsMode) {
  ScreenshotRequest request;
  request.boot.scene = kDemoSceneName;
  request.size = {64, 36};
  const fs::path pipe = dir_ / "pipe.png";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const fs::path device = dir_ / "device.png";
  fs::create_symlink("/dev/null", device);
  for (const fs::path& refused : {pipe, device}) {
    request.output = refused.string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunScreenshotCommand(request), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("railbook screenshot: cannot write '" + refused.string() + "'"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
  }
  EXPECT_EQ(fs::symlink_status(pipe).type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_symlink(device));

  const fs::path privateShot = dir_ / "private.png";
  std::ofstream(privateShot) << "old";
  fs::permissions(privateShot, fs::perms::owner_read | fs::perms::owner_write);
  request.output = privateShot.string();
  ASSERT_TRUE(TakeScreenshot(request));
  EXPECT_EQ(fs::status(privateShot).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Load(privateShot).width, 64);
}

TEST_F(ScreenshotTest, AnUnknownSceneIsExitCodeOneWithAMessage) {
  ScreenshotRequest request;
  request.size = {64, 36};
  request.output = (dir_ / "x.png").string();
  request.boot.scene = "NoSuchScene";
  testing::internal::CaptureStderr();
  const int code = RunScreenshotCommand(request);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.find("railbook screenshot: no scene 'NoSuchScene'"), std::string::npos) << err;
  EXPECT_NE(err.find("000001_Puzzle"), std::string::npos) << err;  // what there is instead
  EXPECT_FALSE(fs::exists(request.output));
}

// The rail test stage as `railbook screenshot RailTestStage` draws it on a wide screen.
class StageScreenshotTest : public ScreenshotTest {
 protected:
  static constexpr int kWidth = 960;
  static constexpr int kHeight = 432;  // wider than 16:9: the edge columns lie outside

  void SetUp() override {
    ScreenshotTest::SetUp();
    ScreenshotRequest request;
    request.boot.scene = "RailTestStage";
    request.size = {kWidth, kHeight};
    request.frame = 2;
    request.output = (dir_ / "stage.png").string();
    const auto taken = TakeScreenshot(request);
    ASSERT_TRUE(taken.Ok()) << taken.ErrorMessage();
    image_ = Load(request.output);
    ASSERT_EQ(image_.width, kWidth);
    ASSERT_EQ(image_.height, kHeight);

    // The same stage in a world of our own, to find where its cells appear.
    world_.Service<engine::Screen>().SetSize(kWidth, kHeight);
    BootOptions options;
    options.scene = "RailTestStage";
    ASSERT_TRUE(BootGame(world_, options));
    world_.Step();
    rail_ = world_.FindObjectOfType<game::RailTilemap>();
    ASSERT_NE(rail_, nullptr);
  }

  // Picture rows run top down; the screen's y runs up.
  std::pair<int, int> Pixel(engine::Vector3 local) const {
    const engine::Tilemap& map = *rail_->GetTilemap();
    const engine::Vector3 screen =
        engine::Camera::Main()->WorldToScreenPoint(map.LocalToWorld(local));
    return {static_cast<int>(screen.x), kHeight - 1 - static_cast<int>(screen.y)};
  }

  struct Census {
    int steel = 0;  // grey, the rails
    int wood = 0;   // brown, the sleepers
    int grass = 0;  // the ground's green
    int red = 0;    // the buffer stop
    int total = 0;
  };

  // The pixels of one cell (its inner part, so neighbours stay out).
  Census CountCell(engine::Vector3Int cell) const {
    Census c;
    const auto [x0, y1] = Pixel({cell.x + 0.08f, cell.y + 0.08f, 0.0f});
    const auto [x1, y0] = Pixel({cell.x + 0.92f, cell.y + 0.92f, 0.0f});
    for (int y = std::max(0, y0); y <= std::min(kHeight - 1, y1); ++y) {
      for (int x = std::max(0, x0); x <= std::min(kWidth - 1, x1); ++x) {
        const std::uint8_t* p = image_.At(x, y);
        const int r = p[0], g = p[1], b = p[2];
        const int spread = std::max({r, g, b}) - std::min({r, g, b});
        if (spread < 40 && r > 110 && r < 215 && b >= r) ++c.steel;
        if (r > g + 25 && g > b + 15 && r > 120 && r < 230) ++c.wood;
        if (g > r + 25 && g > b + 40) ++c.grass;
        if (r > 200 && g < 130 && b < 130) ++c.red;
        ++c.total;
      }
    }
    return c;
  }

  RgbaImage image_;
  engine::World world_;
  game::RailTilemap* rail_ = nullptr;
};

TEST_F(StageScreenshotTest, RailCellsShowSteelOnWoodAndTheRestIsGrass) {
  // Straight, curved, diagonal and junction cells inside the playable area.
  for (const engine::Vector3Int cell :
       {engine::Vector3Int{5, 6, 0}, {2, 6, 0}, {11, 5, 0}, {12, 6, 0}, {5, 0, 0}}) {
    SCOPED_TRACE(std::to_string(cell.x) + "," + std::to_string(cell.y));
    const Census c = CountCell(cell);
    EXPECT_GT(c.steel, c.total / 20);
    EXPECT_GT(c.wood, c.total / 20);
    EXPECT_GT(c.grass, c.total / 5);  // between and beside the track
  }
  // Empty cells are ground and nothing else.
  for (const engine::Vector3Int cell : {engine::Vector3Int{9, 3, 0}, {4, 2, 0}, {14, 4, 0}}) {
    const Census c = CountCell(cell);
    EXPECT_EQ(c.steel, 0);
    EXPECT_EQ(c.wood, 0);
    EXPECT_GT(c.grass, c.total * 9 / 10);
  }
  // The dead end at (6, 4) stops at a red buffer.
  EXPECT_GT(CountCell({6, 4, 0}).red, 10);
}

TEST_F(StageScreenshotTest, OutsideCellsAreFaintButThere) {
  // Column 1 lies outside the playable area on this wide screen: its rails are dimmed
  // towards the grass, so no full steel, but the track is still to be seen.
  const Census outside = CountCell({1, 3, 0});
  EXPECT_EQ(outside.steel, 0);
  int tinted = 0;
  const auto [x0, y1] = Pixel({1.08f, 3.08f, 0.0f});
  const auto [x1, y0] = Pixel({1.92f, 3.92f, 0.0f});
  const auto [gx, gy] = Pixel({9.5f, 3.5f, 0.0f});  // an empty cell's middle
  const std::uint8_t* ground = image_.At(gx, gy);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const std::uint8_t* p = image_.At(x, y);
      if (std::abs(p[0] - ground[0]) + std::abs(p[1] - ground[1]) + std::abs(p[2] - ground[2]) > 24)
        ++tinted;
    }
  }
  EXPECT_GT(tinted, outside.total / 10);
}

// The mean brightness of a picture, 0 to 765.
double Brightness(const RgbaImage& image) {
  double sum = 0.0;
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    sum += image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2];
  }
  return sum / (static_cast<double>(image.pixels.size()) / 4.0);
}

// The share of pixels whose colour differs plainly between two pictures of one size.
double ChangedShare(const RgbaImage& a, const RgbaImage& b) {
  if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 0.0;
  std::size_t changed = 0;
  for (std::size_t i = 0; i + 3 < a.pixels.size(); i += 4) {
    int gap = 0;
    for (std::size_t c = 0; c < 3; ++c) gap += std::abs(a.pixels[i + c] - b.pixels[i + c]);
    if (gap > 30) ++changed;
  }
  return static_cast<double>(changed) / (static_cast<double>(a.pixels.size()) / 4.0);
}

class PlaceScreenshotTest : public ScreenshotTest {
 protected:
  ScreenshotRequest Request(const std::string& place, const std::string& file) {
    ScreenshotRequest request;
    request.boot.scene = "000001_Puzzle";
    request.boot.dataDir = dir_ / "data";
    request.size = {240, 135};
    request.supersample = 1;
    request.frame = 45;
    request.place = place;
    request.output = (dir_ / file).string();
    return request;
  }
};

// `--place 0` to `--place 9`: the stage in each story's place, ten plainly different
// pictures; without `--place` the stage shows its own story's place.
TEST_F(PlaceScreenshotTest, EachStorysPlaceGivesItsOwnPicture) {
  std::vector<RgbaImage> shots;
  for (int story = 0; story < 10; ++story) {
    const ScreenshotRequest request =
        Request(std::to_string(story), "story-" + std::to_string(story) + ".png");
    const auto taken = TakeScreenshot(request);
    ASSERT_TRUE(taken.Ok()) << "story " << story << ": " << taken.ErrorMessage();
    shots.push_back(Load(request.output));
    ASSERT_EQ(shots.back().width, 240) << "story " << story;
  }
  for (std::size_t i = 0; i < shots.size(); ++i) {
    for (std::size_t j = i + 1; j < shots.size(); ++j) {
      EXPECT_GT(ChangedShare(shots[i], shots[j]), 0.25)
          << "the places of stories " << i << " and " << j << " look alike";
    }
  }
  const ScreenshotRequest own = Request("", "own.png");
  ASSERT_TRUE(TakeScreenshot(own).Ok());
  EXPECT_TRUE(Load(own.output).pixels == shots[0].pixels) << "stage 1 is in story 0's place";
  // The night town is darker than the sunny meadow, yet no black screen (the snowy night
  // keeps its bright snow).
  EXPECT_LT(Brightness(shots[8]) + 150.0, Brightness(shots[0]));
  for (std::size_t night : {8u, 9u}) EXPECT_GT(Brightness(shots[night]), 150.0) << night;
}

TEST_F(PlaceScreenshotTest, APlaceByNameIsDrawnAndAnUnknownOneIsRefused) {
  const ScreenshotRequest byName = Request("NightTown", "night.png");
  const auto night = TakeScreenshot(byName);
  ASSERT_TRUE(night.Ok()) << night.ErrorMessage();
  const ScreenshotRequest byStory = Request("8", "story-8.png");
  ASSERT_TRUE(TakeScreenshot(byStory).Ok());
  EXPECT_TRUE(Load(byName.output).pixels == Load(byStory.output).pixels);

  struct Refused {
    const char* place;
    const char* fragment;
  };
  for (const Refused& c : {Refused{"Moon", "no place 'Moon'"}, Refused{"10", "no story 10"}}) {
    const ScreenshotRequest request = Request(c.place, "refused.png");
    const auto refused = TakeScreenshot(request);
    ASSERT_FALSE(refused.Ok()) << c.place;
    EXPECT_NE(refused.ErrorMessage().find(c.fragment), std::string::npos) << refused.ErrorMessage();
    EXPECT_FALSE(fs::exists(request.output)) << c.place;
  }
}

}  // namespace
}  // namespace app

/*
 * Boots shipped stages, runs them for a fixed number of steps and checks the scenery twice over:
 * as layout geometry that must keep clear of the rails, and as offscreen pictures compared by
 * bytes, by colour shares or at chosen points. StageWorld does the boot and the stepping, so each
 * test starts from a settled world and asks it for rails, a view, a place or a picture. The last
 * test covers the error path, for a place name that does not exist and for a places file that
 * cannot be used.
 */
#include "app/render/PlaceDrawer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/GameBoot.h"
#include "app/platform/sdl/OffscreenRenderer.h"
#include "app/render/CameraView.h"
#include "app/render/FrameRenderer.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/tilemap/Tilemap.h"
#include "game/rail/RailTilemap.h"
#include "game/scenery/PlaceLibrary.h"

namespace app {
namespace {

using engine::Vector3;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
// Past the stage's fade-in.
constexpr int kFrames = 45;

const std::array<const char*, 10> kPlaces{"Meadow",    "Highland",        "Forest",      "Seaside",
                                          "Harbour",   "MountainVillage", "AutumnHills", "WoodLake",
                                          "NightTown", "SnowyNight"};

// A shipped stage, booted and run as the program does.
class StageWorld {
 public:
  explicit StageWorld(const std::string& scene) {
    // The screen gets its size before the boot, so the boot, the steps and the camera work with
    // the same 640 x 360 that the pictures are rendered at.
    world_.Service<engine::Screen>().SetSize(kWidth, kHeight);
    BootOptions options;
    options.scene = scene;
    auto booted = BootGame(world_, options);
    // ASSERT_* returns from a void function and cannot be used in a constructor, so a failed boot
    // is recorded and the steps below still run.
    EXPECT_TRUE(booted) << booted.ErrorMessage();
    for (int i = 0; i < kFrames; ++i) world_.Step();
  }

  engine::World& World() { return world_; }

  // Each call makes its own renderer, so an override never carries over to the next picture. The
  // world is not stepped here, so pictures taken one after another show the same moment. A failed
  // render is recorded as a test failure and comes back as an empty image.
  RgbaImage Picture(const std::string& place = {}) {
    FrameRenderer renderer(nullptr);
    renderer.SetPlaceOverride(place);
    auto image = RenderOffscreen(world_, renderer, kWidth, kHeight, 1);
    EXPECT_TRUE(image) << image.ErrorMessage();
    return image ? *image : RgbaImage{};
  }

  CameraView View() const { return CameraView::From(*engine::Camera::Main()); }

  // The name has to be in the book, because the result of Find is dereferenced directly.
  const game::Place& Place(const std::string& name) {
    const auto& book = world_.Service<game::PlaceLibrary>().Get();
    EXPECT_TRUE(book && *book);
    return *(*book)->Find(name);
  }

  // The rail cells as world squares: their lower corners.
  std::vector<engine::Vector2> RailSquares() {
    std::vector<engine::Vector2> squares;
    const auto* rail = world_.FindObjectOfType<game::RailTilemap>();
    // Without a rail the list stays empty; the caller asserts that it is not, or its loops would
    // pass without testing anything.
    if (!rail || !rail->GetTilemap()) return squares;
    for (const auto& [cell, param] : rail->RailParams()) {
      const Vector3 a = rail->GetTilemap()->CellToWorld(cell);
      // Converts the cell's opposite corner as well and keeps the smaller coordinates, which gives
      // the lower corner whichever way the tilemap's axes run in the world. The y of the stored
      // Vector2 holds world z.
      const Vector3 b = rail->GetTilemap()->CellToWorld({cell.x + 1, cell.y + 1, cell.z});
      squares.push_back({std::min(a.x, b.x), std::min(a.z, b.z)});
    }
    return squares;
  }

 private:
  engine::ScopedLogCapture quiet_;
  engine::World world_;
};

// Distance on the ground from a point to a square of side 1, and 0 inside it. For the square at
// (2, 3) and the point (1.5, 5), dx is 0.5 and dz is 1, so the result is about 1.12.
float ToSquare(float x, float z, engine::Vector2 lower) {
  const float dx = std::max({lower.x - x, 0.0f, x - (lower.x + 1.0f)});
  const float dz = std::max({lower.y - z, 0.0f, z - (lower.y + 1.0f)});
  return std::sqrt(dx * dx + dz * dz);
}

class PlaceOnEveryStageTest : public testing::TestWithParam<const char*> {};

// Every piece of every place, on the ground and where its top shows on screen, keeps off
// the rail cells (and so off the cars on them).
TEST_P(PlaceOnEveryStageTest, NoPieceLandsOnARailCell) {
  StageWorld stage(GetParam());
  const std::vector<engine::Vector2> rails = stage.RailSquares();
  ASSERT_FALSE(rails.empty());
  const CameraView view = stage.View();
  const Vector3 eye = view.position;
  for (const char* name : kPlaces) {
    const game::PlaceLayout layout = PlaceDrawer::Layout(stage.World(), stage.Place(name), view);
    EXPECT_FALSE(layout.pieces.empty()) << name;
    for (const game::PlacedPiece& p : layout.pieces) {
      const float r = p.size * 0.5f;
      const float h = game::PieceHeight(p.kind, p.size);
      // The line from the eye through the piece's top meets the ground (y = 0) at eye.y / (eye.y -
      // h) times the distance to the top. With the eye at height 10 and a top at 2 that is 10 / 8
      // = 1.25. This needs a piece lower than the eye.
      const float stretch = eye.y / (eye.y - h);
      const Vector3 top = eye + (Vector3{p.position.x, h, p.position.z} - eye) * stretch;
      for (const engine::Vector2& square : rails) {
        // The piece's footprint is taken as a disc of radius r, and even touching a rail square
        // fails.
        ASSERT_GT(ToSquare(p.position.x, p.position.z, square), r)
            << name << ": a piece at " << p.position.x << ", " << p.position.z;
        // A level disc seen from the eye grows by the same factor when cast onto the ground: a
        // radius of 0.4 with a stretch of 1.25 covers 0.5.
        ASSERT_GT(ToSquare(top.x, top.z, square), r * stretch)
            << name << ": the top of a piece at " << p.position.x << ", " << p.position.z;
      }
    }
    // Water is optional in a layout; where there is some, each shore point keeps more than half a
    // unit from the rail squares.
    if (layout.water) {
      for (const Vector3& s : layout.water->shore) {
        for (const engine::Vector2& square : rails) {
          ASSERT_GT(ToSquare(s.x, s.z, square), 0.5f) << name << ": the shore on the rails";
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, PlaceOnEveryStageTest,
                         testing::Values("000000_Story", "000001_Puzzle", "000002_Puzzle",
                                         "000003_Puzzle"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Test names may hold only letters, digits and underscores and must
                           // differ within the suite; the first six characters are enough for that
                           // here, as in Stage000001.
                           return "Stage" + std::string(info.param).substr(0, 6);
                         });

// A coarse colour histogram (4 levels a channel), as shares of the picture.
std::array<double, 64> Histogram(const RgbaImage& image) {
  std::array<double, 64> bins{};
  const double share = 1.0 / (static_cast<double>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = image.At(x, y);
      // Dividing by 64 turns a byte into a level from 0 to 3, and the three levels form a base-4
      // index: (200, 70, 10) gives 3 * 16 + 1 * 4 + 0 = 52. Alpha is ignored.
      bins[static_cast<std::size_t>((p[0] / 64) * 16 + (p[1] / 64) * 4 + p[2] / 64)] += share;
    }
  }
  return bins;
}

double Distance(const std::array<double, 64>& a, const std::array<double, 64>& b) {
  double d = 0.0;
  // A pixel that changes bins counts twice, once where it leaves and once where it arrives, hence
  // the halving below.
  for (std::size_t i = 0; i < a.size(); ++i) d += std::fabs(a[i] - b[i]);
  return d * 0.5;  // 0: the same colours, 1: none in common
}

TEST(PlacePictureTest, TheSameStageDrawsTheSamePictureTwice) {
  // One world at a time: a world is the current one from its making to its end.
  RgbaImage a, highland, meadow, b;
  {
    StageWorld first("000002_Puzzle");
    a = first.Picture();
    highland = first.Picture("Highland");
    meadow = first.Picture("Meadow");
  }
  {
    StageWorld second("000002_Puzzle");
    b = second.Picture();
  }
  ASSERT_EQ(a.pixels.size(), b.pixels.size());
  EXPECT_TRUE(a.pixels == b.pixels);
  // And it is the story's place, not the plain meadow of a scene without one.
  EXPECT_FALSE(a.pixels == highland.pixels);
  // Naming Meadow must give the same bytes as the stage's own choice, so this check is tied to the
  // place the data gives this stage.
  EXPECT_TRUE(a.pixels == meadow.pixels);
}

TEST(PlacePictureTest, TheTenPlacesGiveTenClearlyDifferentPictures) {
  StageWorld stage("000001_Puzzle");
  std::vector<std::array<double, 64>> histograms;
  for (const char* name : kPlaces) histograms.push_back(Histogram(stage.Picture(name)));
  for (std::size_t i = 0; i < histograms.size(); ++i) {
    for (std::size_t j = i + 1; j < histograms.size(); ++j) {
      // More than 15% of the picture has to fall into other bins, for each of the 45 pairs.
      EXPECT_GT(Distance(histograms[i], histograms[j]), 0.15)
          << kPlaces[i] << " and " << kPlaces[j] << " look alike";
    }
  }
}

// Sum of the three channel differences, from 0 to 765, without alpha.
int ColourGap(const std::uint8_t* a, const std::uint8_t* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// At night the cars and the rails still stand out from the ground.
TEST(PlacePictureTest, NightKeepsTheCarsAndRailsClear) {
  StageWorld stage("000001_Puzzle");
  const engine::Camera& camera = *engine::Camera::Main();
  for (const char* name : {"NightTown", "SnowyNight"}) {
    const RgbaImage image = stage.Picture(name);
    auto at = [&](Vector3 world) {
      const Vector3 s = camera.WorldToScreenPoint(world);
      // Screen y counts up from the bottom and image rows count down from the top, so y = 0 lands
      // in row 359. The returned pointer is into the image of this pass of the loop.
      return image.At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    };
    // The ground beside the track, the red engine's roof, the steel of the rail.
    const std::uint8_t* ground = at({9.0f, 0.0f, 2.2f});
    const std::uint8_t* car = at({5.5f, 0.8f, 3.4f});
    const std::uint8_t* rail = at({9.0f, 0.0f, 3.4f + 0.18f});
    EXPECT_GT(ColourGap(car, ground), 120) << name;
    EXPECT_GT(ColourGap(rail, ground), 45) << name;
  }
}

TEST(PlacePictureTest, ABadPlacesFileOrAnUnknownPlaceStopsTheFrameWithAClearMessage) {
  StageWorld stage("000001_Puzzle");
  FrameRenderer renderer(nullptr);
  renderer.SetPlaceOverride("Moon");
  auto unknown = RenderOffscreen(stage.World(), renderer, kWidth, kHeight, 1);
  ASSERT_FALSE(unknown);
  EXPECT_NE(unknown.ErrorMessage().find("no place 'Moon'"), std::string::npos)
      << unknown.ErrorMessage();
  // The message must also list the known names, in the order of the places file.
  EXPECT_NE(unknown.ErrorMessage().find("Meadow, Highland"), std::string::npos)
      << unknown.ErrorMessage();

  engine::World bad;
  bad.Service<engine::Screen>().SetSize(kWidth, kHeight);
  auto source = std::make_shared<engine::MemoryContentSource>();
  // Valid JSON whose only place has a name and nothing else. The expected message counts places
  // from 1 and gives the file and the name.
  source->Add("scenery/places.json", R"({"stories": [], "places": [{"name": "Meadow"}]})");
  bad.Service<engine::ContentLocator>().SetSource(source);
  bad.SetActiveScene(bad.CreateScene("000001_Puzzle"));
  FrameRenderer plain(nullptr);
  plain.Build(bad, kWidth, kHeight, 1.0f);
  // Build is called directly here, so the error is read from the renderer's own status instead of
  // a render result.
  ASSERT_FALSE(plain.PlaceStatus());
  EXPECT_NE(plain.PlaceStatus().ErrorMessage().find("scenery/places.json: place 1 ('Meadow')"),
            std::string::npos)
      << plain.PlaceStatus().ErrorMessage();
}

}  // namespace
}  // namespace app

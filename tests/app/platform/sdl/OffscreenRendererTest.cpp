#include "app/platform/sdl/OffscreenRenderer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/render/FrameRenderer.h"
#include "app/simulate/EventLog.h"
#include "app/simulate/Simulation.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace app {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// How many pixels differ, and the first that does.
struct Difference {
  std::size_t pixels = 0;
  std::string first;
};

Difference Compare(const RgbaImage& a, const RgbaImage& b) {
  Difference d;
  if (a.width != b.width || a.height != b.height) {
    d.pixels = static_cast<std::size_t>(-1);
    d.first = "sizes differ";
    return d;
  }
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const std::uint8_t* p = a.At(x, y);
      const std::uint8_t* q = b.At(x, y);
      if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2] && p[3] == q[3]) continue;
      if (d.pixels++ == 0) d.first = "at " + std::to_string(x) + ", " + std::to_string(y);
    }
  }
  return d;
}

// Two pictures of a shipped stage some frames in (faded in, cars, scenery, the stage's
// UI), with the camera posed first.
struct Pictures {
  RgbaImage batched;
  RgbaImage reference;
};

using Pose = std::function<void(engine::Camera&)>;
using TwoPictures = std::function<void(engine::World&, FrameRenderer&, Pictures&)>;

Pictures DrawStage(const std::string& scene, const Pose& pose, const TwoPictures& draw) {
  engine::ScopedLogCapture quiet;
  std::unique_ptr<FrameRenderer> renderer = FrameRenderer::WithSystemFont();
  SimulationOptions run;
  run.scene = scene;
  run.frames = 45;
  run.size = {kWidth, kHeight};
  run.listen = false;
  run.prepare = [&renderer](engine::World& world) { renderer->InstallFonts(world); };
  Pictures pictures;
  run.afterFrame = [&](engine::World& world, int frame) {
    if (frame != 45) return;
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    pose(*camera);
    draw(world, *renderer, pictures);
  };
  EventLog log([](std::string_view) {});
  auto ran = RunSimulation(run, log);
  EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage();
  return pictures;
}

RgbaImage Picture(engine::World& world, FrameRenderer& renderer, SdlBackend::Mode mode) {
  OffscreenRenderer target(mode);
  auto picture = target.Render(world, renderer, kWidth, kHeight, 1);
  EXPECT_TRUE(picture.Ok()) << picture.ErrorMessage();
  return picture.Ok() ? std::move(picture).Value() : RgbaImage{};
}

// Drawn by the batched backend and by the plain one, one shape per call, all of the list.
Pictures DrawStage(const std::string& scene, float cameraPitch = 0.0f) {
  return DrawStage(
      scene,
      [cameraPitch](engine::Camera& camera) {
        if (cameraPitch != 0.0f) camera.GetTransform().SetEulerAngles({cameraPitch, 0.0f, 0.0f});
      },
      [](engine::World& world, FrameRenderer& renderer, Pictures& pictures) {
        pictures.batched = Picture(world, renderer, SdlBackend::Mode::Batched);
        pictures.reference = Picture(world, renderer, SdlBackend::Mode::Reference);
      });
}

struct StageCase {
  const char* name;
  const char* scene;
  float pitch;  // 0: as the stage has it, looking straight down
};

void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

class BatchedPictureTest : public ::testing::TestWithParam<StageCase> {};

// Batching, unblended opaque triangles and the skipped sky change no pixel.
TEST_P(BatchedPictureTest, IsThePictureOfThePlainDrawing) {
  const Pictures pictures = DrawStage(GetParam().scene, GetParam().pitch);
  ASSERT_EQ(pictures.batched.width, kWidth);
  // A stage, not an empty picture: ground, rails, cars, scenery, the stage's buttons.
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < pictures.batched.pixels.size(); i += 4) {
    const std::uint8_t* p = pictures.batched.pixels.data() + i;
    colours.insert(std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
  }
  EXPECT_GT(colours.size(), 200u);
  const Difference d = Compare(pictures.batched, pictures.reference);
  EXPECT_EQ(d.pixels, 0u) << d.first;
}

INSTANTIATE_TEST_SUITE_P(
    ShippedStages, BatchedPictureTest,
    ::testing::Values(StageCase{"FirstPuzzle", "000001_Puzzle", 0.0f},
                      StageCase{"ThirdPuzzle", "000003_Puzzle", 0.0f},
                      // The horizon in view: the sky is drawn, under the ground's far edge.
                      StageCase{"ThirdPuzzleTilted", "000003_Puzzle", 35.0f}),
    [](const ::testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

std::size_t VertexCount(const DrawList& list) {
  std::size_t count = 0;
  for (const DrawItem& item : list.Items()) count += list.Vertices(item).size();
  return count;
}

class CulledPictureTest : public ::testing::TestWithParam<StageCase> {};

// Rail cells out of view are not built, and leaving them out changes no pixel: the
// camera slides so that part of the grid is off the picture's side.
TEST_P(CulledPictureTest, IsThePictureWithEverythingBuilt) {
  std::size_t culledVertices = 0;
  std::size_t allVertices = 0;
  const float pitch = GetParam().pitch;
  const Pictures pictures = DrawStage(
      GetParam().scene,
      [pitch](engine::Camera& camera) {
        engine::Transform& t = camera.GetTransform();
        if (pitch != 0.0f) t.SetEulerAngles({pitch, 0.0f, 0.0f});
        t.SetPosition(t.Position() + engine::Vector3{6.0f, 0.0f, 0.0f});
      },
      [&](engine::World& world, FrameRenderer& renderer, Pictures& pictures) {
        culledVertices = VertexCount(renderer.Build(world, kWidth, kHeight, 1.0f));
        pictures.batched = Picture(world, renderer, SdlBackend::Mode::Batched);
        renderer.SetCulling(false);
        allVertices = VertexCount(renderer.Build(world, kWidth, kHeight, 1.0f));
        pictures.reference = Picture(world, renderer, SdlBackend::Mode::Batched);
      });
  EXPECT_LT(culledVertices, allVertices);
  const Difference d = Compare(pictures.batched, pictures.reference);
  EXPECT_EQ(d.pixels, 0u) << d.first;
}

INSTANTIATE_TEST_SUITE_P(ShippedStages, CulledPictureTest,
                         ::testing::Values(StageCase{"ThirdPuzzle", "000003_Puzzle", 0.0f},
                                           StageCase{"ThirdPuzzleTilted", "000003_Puzzle", 35.0f}),
                         [](const ::testing::TestParamInfo<StageCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(OffscreenRendererTest, DrawsAtEachSizeAskedAndRefusesBadSizes) {
  engine::World world;
  FrameRenderer renderer(nullptr);
  OffscreenRenderer target;
  auto first = target.Render(world, renderer, 32, 16, 2);
  ASSERT_TRUE(first.Ok()) << first.ErrorMessage();
  EXPECT_EQ(first->width, 32);
  EXPECT_EQ(first->height, 16);
  // Another size makes a new surface; the picture is of that size.
  auto second = target.Render(world, renderer, 20, 10, 1);
  ASSERT_TRUE(second.Ok()) << second.ErrorMessage();
  EXPECT_EQ(second->width, 20);
  EXPECT_EQ(second->pixels.size(), 20u * 10u * 4u);
  auto bad = target.Render(world, renderer, 0, 10, 1);
  EXPECT_FALSE(bad.Ok());
  EXPECT_NE(bad.ErrorMessage().find("cannot render a 0x10 picture"), std::string::npos)
      << bad.ErrorMessage();
}

}  // namespace
}  // namespace app

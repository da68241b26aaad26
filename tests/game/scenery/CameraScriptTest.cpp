/*
 * Checks how a script adapts a scene to the screen's proportions, with 16:9 as the neutral shape.
 * Wider screens show the side masks and keep the field of view; taller ones show the top and
 * bottom masks, widen the view and enlarge one object. The fit runs as the script becomes active,
 * so the screen size has to be set before that, and its results can be read without a step.
 */
#include "game/scenery/CameraScript.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/MathF.h"
#include "engine/platform/Screen.h"

namespace game {
namespace {

struct ScreenShape {
  const char* name;
  int width;
  int height;
  bool sides;         // left and right masks shown
  bool topAndBottom;  // top and bottom masks shown
  float fieldOfView;  // from 60 degrees
  // A factor on the scale the object already has: 4/3 turns (1, 2, 3) into about (1.33, 2.67, 4).
  float scale;        // of scaleObject
};

// GoogleTest finds this through argument-dependent lookup and prints the name rather than the
// bytes of the struct.
void PrintTo(const ScreenShape& c, std::ostream* os) { *os << c.name; }

class CameraScriptTest : public ::testing::TestWithParam<ScreenShape> {
 protected:
  // Masks start active, so a hidden one proves that the script switched it off.
  engine::GameObject& Mask(const char* name) {
    engine::GameObject& mask = world.CreateGameObject(name);
    return mask;
  }

  // The camera object as a scene file makes it: fields first, then the creation step.
  CameraScript& Fit(bool withMasks = true, bool withScaleObject = true) {
    // On an active object the script would fit at once, with its masks and scaleObject still
    // empty.
    cameraObject.SetActive(false);
    CameraScript& script = cameraObject.AddComponent<CameraScript>();
    if (withMasks) {
      script.OutSideLeft = left;
      script.OutSideRight = right;
      script.OutSideTop = top;
      script.OutSideBottom = bottom;
    }
    if (withScaleObject) script.scaleObject = board;
    // The fit happens here, before the function returns. The returned script removes itself by the
    // end of the next step, so the reference must not be used after that.
    cameraObject.SetActive(true);
    return script;
  }

  engine::World world;
  engine::GameObject& cameraObject = world.CreateGameObject("Main Camera");
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  engine::GameObject& left = Mask("OutSideLeft");
  engine::GameObject& right = Mask("OutSideRight");
  engine::GameObject& top = Mask("OutSideTop");
  engine::GameObject& bottom = Mask("OutSideBottom");
  engine::GameObject& board = world.CreateGameObject("Board");
};

TEST_P(CameraScriptTest, FitsTheScreenShapeAndRemovesItself) {
  const ScreenShape& shape = GetParam();
  world.Service<engine::Screen>().SetSize(shape.width, shape.height);
  board.GetTransform().SetLocalScale({1.0f, 2.0f, 3.0f});

  Fit();

  EXPECT_EQ(left.ActiveSelf(), shape.sides);
  EXPECT_EQ(right.ActiveSelf(), shape.sides);
  EXPECT_EQ(top.ActiveSelf(), shape.topAndBottom);
  EXPECT_EQ(bottom.ActiveSelf(), shape.topAndBottom);
  EXPECT_NEAR(camera.fieldOfView, shape.fieldOfView, 1e-3f);
  const engine::Vector3 scale = board.GetTransform().LocalScale();
  EXPECT_NEAR(scale.x, 1.0f * shape.scale, 1e-5f);
  EXPECT_NEAR(scale.y, 2.0f * shape.scale, 1e-5f);
  EXPECT_NEAR(scale.z, 3.0f * shape.scale, 1e-5f);

  world.Step();
  EXPECT_EQ(cameraObject.GetComponent<CameraScript>(), nullptr);
  EXPECT_NE(cameraObject.GetComponent<engine::Camera>(), nullptr);
}

// 2 atan(0.75 tan 30 / 0.5625): the horizontal view of 16:9 kept on a 4:3 screen.
const float kFovOn4By3 = 2.0f *
                         std::atan(0.75f * std::tan(30.0f * engine::MathF::Deg2Rad) / 0.5625f) *
                         engine::MathF::Rad2Deg;

// Height over width is 0.75 for 2048 by 1536 and 0.5625 for 1920 by 1080; their quotient is the
// 4/3 scale. The last argument makes test names, which must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Screens, CameraScriptTest,
    ::testing::Values(ScreenShape{"Wide16By9", 1920, 1080, false, false, 60.0f, 1.0f},
                      ScreenShape{"Tall4By3", 2048, 1536, false, true, kFovOn4By3, 4.0f / 3.0f},
                      ScreenShape{"Wider20By9", 2400, 1080, true, false, 60.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraScriptTest, TheTallScreenFieldOfViewKeepsTheDesignWidthInView) {
  world.Service<engine::Screen>().SetSize(2048, 1536);
  Fit();
  EXPECT_NEAR(camera.fieldOfView, 75.18f, 0.01f);
  // The horizontal half-angle matches that of 60 degrees on 16:9.
  const float designHalfWidth = std::tan(30.0f * engine::MathF::Deg2Rad) / 0.5625f;
  // Half the width seen at distance 1 is the tangent of the vertical half-angle over height/width:
  // 0.7698 / 0.75 and 0.5774 / 0.5625 both give about 1.026.
  const float tallHalfWidth = std::tan(camera.fieldOfView * 0.5f * engine::MathF::Deg2Rad) / 0.75f;
  EXPECT_NEAR(tallHalfWidth, designHalfWidth, 1e-4f);
}

TEST_F(CameraScriptTest, MissingMasksAndScaleObjectAreLeftOut) {
  world.Service<engine::Screen>().SetSize(2048, 1536);
  ASSERT_NO_FATAL_FAILURE(Fit(false, false));
  EXPECT_TRUE(left.ActiveSelf());
  EXPECT_TRUE(top.ActiveSelf());
  EXPECT_EQ(board.GetTransform().LocalScale(), engine::Vector3::One());
  EXPECT_NEAR(camera.fieldOfView, kFovOn4By3, 1e-3f);
}

TEST_F(CameraScriptTest, ASceneWithOnlySomeMasksFitsWithoutTheOthers) {
  world.Service<engine::Screen>().SetSize(2400, 1080);
  // Built by hand because Fit assigns either all four masks or none.
  cameraObject.SetActive(false);
  CameraScript& script = cameraObject.AddComponent<CameraScript>();
  script.OutSideLeft = left;  // no right, top or bottom mask in this scene
  cameraObject.SetActive(true);
  EXPECT_TRUE(left.ActiveSelf());
  EXPECT_TRUE(right.ActiveSelf()) << "not the script's to touch";
  EXPECT_EQ(camera.fieldOfView, 60.0f);
}

TEST_F(CameraScriptTest, WithoutACameraOfItsOwnTheMainCameraIsWidened) {
  world.Service<engine::Screen>().SetSize(2048, 1536);
  engine::GameObject& main = world.CreateGameObject("Main");
  // Two cameras exist and the holder has neither, so the tag decides, not the name "Main Camera".
  // It must be set before the script is added, since the holder is active and the fit runs
  // immediately.
  main.SetTag("MainCamera");
  engine::Camera& mainCamera = main.AddComponent<engine::Camera>();
  engine::GameObject& holder = world.CreateGameObject("ScreenFitter");
  holder.AddComponent<CameraScript>();
  EXPECT_NEAR(mainCamera.fieldOfView, kFovOn4By3, 1e-3f);
  EXPECT_EQ(camera.fieldOfView, 60.0f);
}

}  // namespace
}  // namespace game

/*
 * Checks how a canvas gets its scale and size from the screen, a camera or its own transform, and
 * how rects below it are laid out. Sizes and offsets are in canvas units, positions on an overlay
 * in pixels, so expected values are units times the scale factor. Corners and sizes can be asked
 * for at once, while the transforms of laid-out rects move only when a layout runs, in World::Step
 * or through UpdateLayout. The tests therefore step the world between a change and a look at a
 * position.
 */
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using test::ExpectNear;
using test::MakeRect;

// One screen and scaling mode with the result expected for a 1280 x 720 design. scale is pixels
// per canvas unit, and size is the screen divided by scale: 2400 x 1080 at 1.5 gives 1600 x 720.
struct ScalingCase {
  const char* name;
  int width;
  int height;
  ScreenMatchMode mode;
  float match;
  float scale;
  Vector2 size;  // canvas units
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScalingCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ScalingCase& c, std::ostream* os) { *os << c.name; }

class CanvasScalingTest : public ::testing::TestWithParam<ScalingCase> {};

TEST_P(CanvasScalingTest, ADesignAt1280By720IsScaledToTheScreen) {
  const ScalingCase& c = GetParam();
  World world;
  world.Service<Screen>().SetSize(c.width, c.height);
  Canvas& canvas = world.CreateGameObject("Canvas").AddComponent<Canvas>();
  canvas.screenMatchMode = c.mode;
  canvas.matchWidthOrHeight = c.match;
  EXPECT_NEAR(canvas.EffectiveScaleFactor(), c.scale, 1e-4f);
  ExpectNear(canvas.Size(), c.size, 0.05f);
  // The canvas covers the screen: its corners are the screen's corners in pixels.
  const auto corners = canvas.GetComponent<RectTransform>()->GetWorldCorners();
  // Corner 0 is the lower left and corner 2 the upper right.
  ExpectNear(corners[0], Vector3{0.0f, 0.0f, 0.0f}, 0.01f);
  ExpectNear(corners[2], Vector3{static_cast<float>(c.width), static_cast<float>(c.height), 0.0f},
             0.01f);
}

constexpr float kHalfway = 1.67705098f;  // sqrt(1.875 * 1.5)

// Screens of the design's shape give the same scale in every mode, so only the 2400 x 1080 cases
// tell the modes apart. There Expand takes the smaller ratio, 1.5, and the canvas grows to 1600 x
// 720; Shrink takes the larger, 1.875, and it drops to 1280 x 576. The names become test names, so
// they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScalingTest,
    ::testing::Values(
        ScalingCase{
            "Design_Width", 1280, 720, ScreenMatchMode::MatchWidthOrHeight, 0, 1, {1280, 720}},
        ScalingCase{"Design_Expand", 1280, 720, ScreenMatchMode::Expand, 0, 1, {1280, 720}},
        ScalingCase{
            "FullHd_Width", 1920, 1080, ScreenMatchMode::MatchWidthOrHeight, 0, 1.5f, {1280, 720}},
        ScalingCase{
            "FullHd_Height", 1920, 1080, ScreenMatchMode::MatchWidthOrHeight, 1, 1.5f, {1280, 720}},
        ScalingCase{"FullHd_Shrink", 1920, 1080, ScreenMatchMode::Shrink, 0, 1.5f, {1280, 720}},
        ScalingCase{
            "Wide_Width", 2400, 1080, ScreenMatchMode::MatchWidthOrHeight, 0, 1.875f, {1280, 576}},
        ScalingCase{
            "Wide_Height", 2400, 1080, ScreenMatchMode::MatchWidthOrHeight, 1, 1.5f, {1600, 720}},
        ScalingCase{"Wide_Halfway",
                    2400,
                    1080,
                    ScreenMatchMode::MatchWidthOrHeight,
                    0.5f,
                    kHalfway,
                    {2400 / kHalfway, 1080 / kHalfway}},
        ScalingCase{"Wide_Expand", 2400, 1080, ScreenMatchMode::Expand, 0, 1.5f, {1600, 720}},
        ScalingCase{"Wide_Shrink", 2400, 1080, ScreenMatchMode::Shrink, 0, 1.875f, {1280, 576}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasTest, ConstantPixelSizeUsesItsOwnFactor) {
  World world;
  world.Service<Screen>().SetSize(1000, 500);
  Canvas& canvas = world.CreateGameObject("Canvas").AddComponent<Canvas>();
  canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
  canvas.scaleFactor = 2.0f;
  // 1000 x 500 pixels at two pixels a unit; the 1280 x 720 design plays no part in this mode.
  ExpectNear(canvas.Size(), {500.0f, 250.0f});
}

TEST(CanvasTest, AnAnchoredElementFollowsAScreenResizeAtTheNextLayout) {
  World world;
  world.Service<Screen>().SetSize(1280, 720);
  Canvas& canvas = world.CreateGameObject("Canvas").AddComponent<Canvas>();
  // Top right corner, 100 x 50, 10 units in from both edges.
  RectTransform& badge =
      MakeRect(canvas.GetGameObject(), "Badge", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}});
  // Asked before any frame has run: the corners are worked out on demand.
  ExpectNear(badge.GetWorldCorners()[2], Vector3{1270.0f, 710.0f, 0.0f});

  world.Service<Screen>().SetSize(2400, 1080);  // Expand: 1.5 pixels per unit, 1600 x 720
  world.Step();
  // The frame's layout has moved the transform itself, not just the corners' answer.
  ExpectNear(badge.GetTransform().Position(), Vector3{2400.0f - 15.0f, 1080.0f - 15.0f, 0.0f});
  // The 10 units of offset are now 15 pixels and the 100 x 50 badge covers 150 x 75. Its pivot is
  // its top right corner, so the lower left one lies that far back from 2385, 1065.
  ExpectNear(badge.GetWorldCorners()[0], Vector3{2385.0f - 150.0f, 1065.0f - 75.0f, 0.0f});
}

// A 1280 x 720 overlay with a 400 x 200 panel in its middle and a badge in the panel's
// top right corner, 10 units in.
class CanvasLayoutTest : public ::testing::Test {
 protected:
  // The screen is sized before the canvas is made, and the step at the end runs the first layout.
  // Tests thus start from settled positions and can compare LayoutPasses with a known count.
  CanvasLayoutTest() {
    world.Service<Screen>().SetSize(1280, 720);
    canvas = &world.CreateGameObject("Canvas").AddComponent<Canvas>();
    panel = &MakeRect(canvas->GetGameObject(), "Panel",
                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
    badge =
        &MakeRect(panel->GetGameObject(), "Badge", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}});
    world.Step();
  }
  // The badge's pivot in screen pixels, as the last layout left it; after a change it is out of
  // date until the next step.
  Vector3 BadgeAt() const { return badge->GetTransform().Position(); }

  World world;
  Canvas* canvas = nullptr;
  RectTransform* panel = nullptr;
  RectTransform* badge = nullptr;
};

TEST_F(CanvasLayoutTest, FramesWithoutChangesLayNothingOutAgain) {
  const int passes = canvas->LayoutPasses();
  const Vector3 at = BadgeAt();
  for (int i = 0; i < 5; ++i) world.Step();
  EXPECT_EQ(canvas->LayoutPasses(), passes);
  ExpectNear(BadgeAt(), at);
}

TEST_F(CanvasLayoutTest, AChangedSizeOrAnchorOrScreenLaysOutAgainAtTheNextFrame) {
  // The panel's centre is at 640, 360 and its corner 200, 100 further on; 10 units in leaves 190
  // and 90.
  ExpectNear(BadgeAt(), Vector3{640.0f + 190.0f, 360.0f + 90.0f, 0.0f});
  int passes = canvas->LayoutPasses();
  panel->SetSizeDelta({600, 300});
  world.Step();
  EXPECT_GT(canvas->LayoutPasses(), passes) << "a size";
  ExpectNear(BadgeAt(), Vector3{640.0f + 290.0f, 360.0f + 140.0f, 0.0f});

  // Read again before each change, so every kind of change has to cause a pass by itself.
  passes = canvas->LayoutPasses();
  // Now hangs on the panel's lower left corner, and the offset of -10, -10 carries it outside: 640
  // - 300 - 10 = 330 and 360 - 150 - 10 = 200.
  badge->SetAnchorMin({0, 0});
  badge->SetAnchorMax({0, 0});
  world.Step();
  EXPECT_GT(canvas->LayoutPasses(), passes) << "an anchor";
  ExpectNear(BadgeAt(), Vector3{640.0f - 300.0f - 10.0f, 360.0f - 150.0f - 10.0f, 0.0f});

  passes = canvas->LayoutPasses();
  world.Service<Screen>().SetSize(2560, 1440);  // two pixels a unit
  world.Step();
  EXPECT_GT(canvas->LayoutPasses(), passes) << "the screen";
  // The centre moves to 1280, 720 and the distances of 310 and 160 units double to 620 and 320
  // pixels.
  ExpectNear(BadgeAt(), Vector3{1280.0f - 620.0f, 720.0f - 320.0f, 0.0f});
}

// A move through the transform is taken in the frame it is made, against the layout of
// that frame: a later resize of the parent carries the moved badge along with the corner.
TEST_F(CanvasLayoutTest, AMoveThroughTheTransformIsKeptWhenTheParentResizesLater) {
  Transform& t = badge->GetTransform();
  // Goes past the RectTransform on purpose. The layout must turn the move into an anchored x of
  // -10 - 30 = -40 instead of putting the badge back.
  t.SetLocalPosition(t.LocalPosition() + Vector3{-30.0f, 0.0f, 0.0f});
  world.Step();
  // A second frame shows that the move is neither undone nor counted twice.
  world.Step();
  ExpectNear(badge->AnchoredPosition(), Vector2{-40.0f, -10.0f});
  panel->SetSizeDelta({600, 300});
  world.Step();
  ExpectNear(BadgeAt(), Vector3{640.0f + 300.0f - 40.0f, 360.0f + 150.0f - 10.0f, 0.0f});
}

TEST_F(CanvasLayoutTest, AChangedTextIsLaidOutAgainAndAnUnchangedOneIsNot) {
  Text& label = badge->GetGameObject().AddComponent<Text>();
  label.SetText("abc");
  world.Step();
  ASSERT_EQ(label.CharacterCount(), 3);
  const int version = label.LayoutVersion();
  for (int i = 0; i < 3; ++i) {
    world.Step();
    // Asking for the count must not cause a layout itself, or the version compared below would
    // have risen.
    EXPECT_EQ(label.CharacterCount(), 3);
  }
  EXPECT_EQ(label.LayoutVersion(), version);
  label.SetText("abcd");
  world.Step();
  EXPECT_EQ(label.CharacterCount(), 4);
  EXPECT_GT(label.LayoutVersion(), version);
}

TEST_F(CanvasLayoutTest, ARectReparentedIntoTheCanvasIsLaidOutInItsNewParent) {
  GameObject& loose = world.CreateGameObject("Loose");
  RectTransform& rect = loose.AddComponent<RectTransform>();
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({0, 0});
  rect.SetAnchoredPosition({5, 5});
  // The rect first lives through a frame outside any canvas, so it is the change of parent that
  // has to bring about its layout.
  world.Step();
  loose.GetTransform().SetParent(&panel->GetTransform(), false);
  world.Step();
  // The local values stay: the pivot sits at (5, 5) from the panel's lower left corner.
  ExpectNear(loose.GetTransform().Position(),
             Vector3{640.0f - 200.0f + 5.0f, 360.0f - 100.0f + 5.0f, 0.0f});
}

TEST(CanvasTest, ACameraCanvasFillsTheCamerasViewAtItsPlaneDistance) {
  World world;
  world.Service<Screen>().SetSize(1920, 1080);
  GameObject& eye = world.CreateGameObject("Camera");
  // Moved and turned, so a canvas lined up with the world axes instead of the view would miss the
  // screen corners below.
  eye.GetTransform().SetPosition({1.0f, 2.0f, -5.0f});
  eye.GetTransform().SetRotation(Quaternion::Euler(0.0f, 30.0f, 0.0f));
  Camera& camera = eye.AddComponent<Camera>();
  Canvas& canvas = world.CreateGameObject("Canvas").AddComponent<Canvas>();
  canvas.renderMode = RenderMode::ScreenSpaceCamera;
  canvas.worldCamera = camera;
  canvas.planeDistance = 10.0f;
  ASSERT_EQ(canvas.EventCamera(), &camera);

  const auto corners = canvas.GetComponent<RectTransform>()->GetWorldCorners();
  ExpectNear(RectTransformUtility::WorldToScreenPoint(&camera, corners[0]), {0.0f, 0.0f}, 0.05f);
  ExpectNear(RectTransformUtility::WorldToScreenPoint(&camera, corners[2]), {1920.0f, 1080.0f},
             0.05f);
  // The z of a screen point is its distance along the camera's view, which has to equal
  // planeDistance.
  EXPECT_NEAR(camera.WorldToScreenPoint(corners[1]).z, 10.0f, 1e-3f);

  // A screen point maps to the same canvas point as on an overlay of that size.
  RectTransform& root = *canvas.GetComponent<RectTransform>();
  const auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(
      root, {1920.0f * 0.75f, 540.0f}, &camera);
  ASSERT_TRUE(local.has_value());
  // Measured from the middle of the canvas: pixel 1440 is 480 right of 960, and at 1.5 pixels a
  // unit that makes 320.
  ExpectNear(*local, {320.0f, 0.0f}, 0.01f);
}

TEST(CanvasTest, ACameraCanvasWithoutItsCameraIsAnOverlay) {
  World world;
  Canvas& canvas = world.CreateGameObject("Canvas").AddComponent<Canvas>();
  canvas.renderMode = RenderMode::ScreenSpaceCamera;
  EXPECT_TRUE(canvas.IsOverlay());
  GameObject& eye = world.CreateGameObject("Camera");
  canvas.worldCamera = eye.AddComponent<Camera>();
  EXPECT_FALSE(canvas.IsOverlay());
  // The canvas still refers to this camera. It must notice that it is gone and fall back to an
  // overlay rather than use it.
  world.DestroyImmediate(eye);
  EXPECT_TRUE(canvas.IsOverlay());
}

TEST(CanvasTest, RootCanvasesAreOrderedOverlaysOnTopThenSortingOrderThenCreation) {
  World world;
  GameObject& eye = world.CreateGameObject("Camera");
  Camera& camera = eye.AddComponent<Camera>();
  auto make = [&](const char* name, bool overlay, int order) -> Canvas& {
    Canvas& c = world.CreateGameObject(name).AddComponent<Canvas>();
    if (!overlay) {
      c.renderMode = RenderMode::ScreenSpaceCamera;
      c.worldCamera = camera;
    }
    c.sortingOrder = order;
    return c;
  };
  Canvas& overlayLow = make("OverlayLow", true, 0);
  Canvas& cameraHigh = make("CameraHigh", false, 10);
  Canvas& overlayHigh = make("OverlayHigh", true, 5);
  // Made before CameraLow in spite of its name. Both have order 0, so the earlier one comes first
  // in the list.
  Canvas& cameraLowLater = make("CameraLowLater", false, 0);
  Canvas& cameraLow = make("CameraLow", false, 0);
  // Nested canvases belong to their root.
  GameObject& nested = world.CreateGameObject("Nested");
  nested.GetTransform().SetParent(&overlayLow.GetTransform(), false);
  // The 99 must neither add an entry of its own nor lift OverlayLow above OverlayHigh.
  nested.AddComponent<Canvas>().sortingOrder = 99;

  // Runs from back to front. OverlayLow with order 0 still comes after CameraHigh with 10, because
  // the kind of canvas counts before the order.
  const std::vector<Canvas*> expected{&cameraLowLater, &cameraLow, &cameraHigh, &overlayLow,
                                      &overlayHigh};
  EXPECT_EQ(world.Service<EventSystem>().RootCanvases(), expected);

  // A canvas on an inactive object drops out, which leaves four of the five.
  cameraHigh.GetGameObject().SetActive(false);
  EXPECT_EQ(world.Service<EventSystem>().RootCanvases().size(), 4u);
}

TEST(CanvasTest, AWorldCanvasStaysWhereItsParentCarriesItSeenByTheMainCamera) {
  World world;
  GameObject& eye = world.CreateGameObject("Main Camera");
  // No worldCamera is set in this test, so EventCamera has to find the camera by this tag.
  eye.SetTag("MainCamera");
  Camera& camera = eye.AddComponent<Camera>();
  GameObject& carrier = world.CreateGameObject("Car");
  carrier.GetTransform().SetPosition({3.0f, 0.0f, 1.0f});
  GameObject& panel = world.CreateGameObject("Panel");
  panel.GetTransform().SetParent(&carrier.GetTransform(), false);
  Canvas& canvas = panel.AddComponent<Canvas>();
  canvas.renderMode = RenderMode::WorldSpace;
  // Placed after the mode is set, as a scene file's fields are before the canvas wakes.
  panel.GetTransform().SetLocalPosition({0.75f, 0.5f, 0.0f});
  panel.GetTransform().SetLocalRotation(Quaternion::Identity());
  panel.GetTransform().SetLocalScale(Vector3::One() * 0.01f);
  RectTransform& rect = *panel.GetComponent<RectTransform>();
  rect.SetSizeDelta({200.0f, 80.0f});
  EXPECT_EQ(canvas.EventCamera(), &camera);
  EXPECT_FALSE(canvas.IsOverlay());

  // Run once at the old place and once after the carrier has moved. Neither pass may fit the panel
  // to the screen: it keeps its local offset and its 200 x 80 units.
  canvas.UpdateLayout();
  carrier.GetTransform().SetPosition({-2.0f, 0.0f, 1.0f});
  canvas.UpdateLayout();
  ExpectNear(panel.GetTransform().Position(), {-1.25f, 0.5f, 1.0f});
  EXPECT_EQ(rect.GetRect().size(), (Vector2{200.0f, 80.0f}));
  const auto corners = rect.GetWorldCorners();
  // At a scale of 0.01 the panel measures 2 x 0.8 in the world, so its corner is 1 and 0.4 from
  // the centre at -2 + 0.75 = -1.25.
  ExpectNear(corners[2], {-1.25f + 1.0f, 0.5f + 0.4f, 1.0f});
}

}  // namespace
}  // namespace engine

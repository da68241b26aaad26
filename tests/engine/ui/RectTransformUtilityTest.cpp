/*
 * Checks the conversions between screen pixels and points on a UI rect, both for overlay canvases,
 * where the camera argument is null, and through a camera. Each test builds its own world, sets
 * the screen size, lays out a canvas with a child and asks about chosen pixels. A conversion that
 * finds no point on the rect's plane returns an empty optional, so the tests check for a value
 * before they use it.
 */
#include "engine/ui/RectTransformUtility.h"

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using test::ExpectNear;
using test::MakeBox;
using test::MakeRect;

TEST(RectTransformUtilityTest, AScreenPointBecomesAPointOfAScaledOverlayRect) {
  World world;
  // The panel's pivot is 100 units right of the centre, so at x 960 + 150 = 1110.
  world.Service<Screen>().SetSize(1920, 1080);  // 1.5 pixels per canvas unit
  Canvas& canvas = world.CreateGameObject("Canvas").AddComponent<Canvas>();
  RectTransform& panel = MakeBox(canvas.GetGameObject(), "Panel", {100.0f, 0.0f}, {200.0f, 100.0f});

  // The panel's pivot sits 150 pixels right of the screen's centre.
  auto local =
      RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, {1110.0f, 540.0f}, nullptr);
  ASSERT_TRUE(local.has_value());
  ExpectNear(*local, {0.0f, 0.0f});
  local =
      RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, {960.0f, 615.0f}, nullptr);
  ASSERT_TRUE(local.has_value());
  // This pixel is 150 left of the pivot and 75 above it, which divided by 1.5 is the panel's upper
  // left corner.
  ExpectNear(*local, {-100.0f, 50.0f});

  // In pixels the panel covers x 960 to 1260 and y 465 to 615, so the points tested lie one pixel
  // either side of the left edge and one above the top.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(panel, {961.0f, 541.0f}, nullptr));
  EXPECT_FALSE(
      RectTransformUtility::RectangleContainsScreenPoint(panel, {959.0f, 541.0f}, nullptr));
  EXPECT_FALSE(
      RectTransformUtility::RectangleContainsScreenPoint(panel, {1000.0f, 616.0f}, nullptr));
}

TEST(RectTransformUtilityTest, ACanvasPointOfTheRootIsTheRipplePlacement) {
  // Placing a child of the canvas at the local point of a touch puts it under the touch.
  World world;
  world.Service<Screen>().SetSize(2400, 1080);
  Canvas& canvas = world.CreateGameObject("Canvas").AddComponent<Canvas>();
  RectTransform& root = *canvas.GetComponent<RectTransform>();
  RectTransform& ripple = MakeBox(canvas.GetGameObject(), "Ripple", {}, {10.0f, 10.0f});
  const Vector2 touch{300.0f, 900.0f};
  const auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(root, touch, nullptr);
  ASSERT_TRUE(local.has_value());
  // The point is measured from the root's pivot, the same origin a child's local position uses, so
  // it can be copied over without a conversion.
  ripple.GetTransform().SetLocalPosition({local->x, local->y, 0.0f});
  ExpectNear(ripple.GetTransform().Position(), Vector3{300.0f, 900.0f, 0.0f}, 1e-2f);
  world.Step();  // the frame's layout keeps it there
  ExpectNear(ripple.GetTransform().Position(), Vector3{300.0f, 900.0f, 0.0f}, 1e-2f);
}

TEST(RectTransformUtilityTest, ThroughACameraARectBehindItIsNotHit) {
  World world;
  world.Service<Screen>().SetSize(1280, 720);
  GameObject& eye = world.CreateGameObject("Camera");
  Camera& camera = eye.AddComponent<Camera>();
  Canvas& canvas = world.CreateGameObject("Canvas").AddComponent<Canvas>();
  canvas.renderMode = RenderMode::ScreenSpaceCamera;
  canvas.worldCamera = camera;
  canvas.planeDistance = 5.0f;
  RectTransform& panel = MakeRect(canvas.GetGameObject(), "Panel", {});
  // The middle of a 1280 x 720 screen looks straight along the camera's axis and meets the canvas
  // plane 5 units ahead.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(panel, {640.0f, 360.0f}, &camera));

  // Seen from a camera turned away, the canvas plane lies behind.
  GameObject& back = world.CreateGameObject("Back");
  // The canvas still follows the first camera, so turning a second one about y leaves the plane
  // where it is, 5 units behind the new view.
  back.GetTransform().SetRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
  Camera& turned = back.AddComponent<Camera>();
  EXPECT_FALSE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, {640.0f, 360.0f}, &turned)
          .has_value());
}

TEST(RectTransformUtilityTest, AnEdgeOnRectHasNoPointUnderTheScreen) {
  World world;
  Canvas& canvas = test::MakePixelCanvas(world, 1280, 720);
  RectTransform& panel = MakeRect(canvas.GetGameObject(), "Panel", {});
  // A quarter turn about y makes the rect's plane parallel to the overlay's view direction along
  // z, so the line through the pixel never crosses it at a single point.
  panel.GetTransform().SetLocalRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
  EXPECT_FALSE(
      RectTransformUtility::ScreenPointToWorldPointInRectangle(panel, {640.0f, 360.0f}, nullptr)
          .has_value());
}

// Without a camera x and y pass through unchanged and z is dropped, so no world or canvas is
// needed.
TEST(RectTransformUtilityTest, WorldToScreenWithoutACameraIsTheOverlaysPixels) {
  ExpectNear(RectTransformUtility::WorldToScreenPoint(nullptr, {12.0f, 34.0f, 56.0f}),
             {12.0f, 34.0f});
}

}  // namespace
}  // namespace engine

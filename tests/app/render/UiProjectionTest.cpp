/*
 * Checks how UiProjection turns a transform's local space into output pixels, both as an overlay
 * without a camera and through a camera's view.
 */
#include "app/render/UiProjection.h"

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"

namespace app {
namespace {

TEST(UiProjectionTest, AnOverlayObjectMapsItsScaledLocalSpaceToOutputPixels) {
  engine::World world;
  engine::GameObject& go = world.CreateGameObject("Panel");
  go.GetTransform().SetPosition({100.0f, 50.0f, 0.0f});
  go.GetTransform().SetLocalScale({2.0f, 0.5f, 1.0f});
  // A null view selects the overlay path, and the last argument is output pixels per unit. The
  // local point (10, 10) is scaled to (20, 5), moved to (120, 55) and doubled to (240, 110).
  const auto p = UiProjection::Of(go.GetTransform(), nullptr, 2.0f);
  ASSERT_TRUE(p.has_value());
  const engine::Vector2 corner = p->Map({10.0f, 10.0f});
  EXPECT_NEAR(corner.x, (100.0f + 20.0f) * 2.0f, 1e-3f);
  EXPECT_NEAR(corner.y, (50.0f + 5.0f) * 2.0f, 1e-3f);
  // The object's own scale times the output scale: 2 * 2 = 4 across and 0.5 * 2 = 1 up.
  EXPECT_NEAR(p->ScaleX(), 4.0f, 1e-4f);
  EXPECT_NEAR(p->ScaleY(), 1.0f, 1e-4f);
}

TEST(UiProjectionTest, NothingBehindTheCamera) {
  engine::World world;
  world.Service<engine::Screen>().SetSize(400, 200);
  // The camera stays at the origin unturned and looks along +z, so z = 10 lies ahead of it and z =
  // -10 behind.
  engine::GameObject& eye = world.CreateGameObject("Camera");
  const CameraView view = CameraView::From(eye.AddComponent<engine::Camera>(), 1.0f);
  engine::GameObject& ahead = world.CreateGameObject("Ahead");
  ahead.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
  engine::GameObject& behind = world.CreateGameObject("Behind");
  behind.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
  const auto seen = UiProjection::Of(ahead.GetTransform(), &view, 1.0f);
  ASSERT_TRUE(seen.has_value());
  EXPECT_NEAR(seen->origin.x, 200.0f, 1e-2f);  // straight ahead: the middle of the screen
  EXPECT_NEAR(seen->origin.y, 100.0f, 1e-2f);
  EXPECT_FALSE(UiProjection::Of(behind.GetTransform(), &view, 1.0f).has_value());
}

}  // namespace
}  // namespace app

/*
 * Places box colliders in a small world, draws it with DebugSceneDrawer and counts the items that
 * land on each layer. The fixture supplies a tagged camera, which tests turn, reconfigure or
 * switch off. Every draw follows a Reset of the shared list, so the counts belong to that draw
 * alone. Sort is called only where painting order matters.
 */
#include "app/render/DebugSceneDrawer.h"

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

#include <vector>

namespace app {
namespace {

class DebugSceneDrawerTest : public ::testing::Test {
 protected:
  DebugSceneDrawerTest() {
    engine::GameObject& cam = world_.CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    // Ten up and ten back with a pitch of 45 degrees: the camera looks straight at the origin,
    // where the boxes stand.
    cam.GetTransform().SetPosition({0.0f, 10.0f, -10.0f});
    cam.GetTransform().SetEulerAngles({45.0f, 0.0f, 0.0f});
    cam.AddComponent<engine::Camera>();
  }

  // Returns the collider, so a test can switch off either the component or, through it, the whole
  // object.
  engine::BoxCollider& Box(const std::string& name, engine::Vector3 at, engine::Vector3 size) {
    engine::GameObject& go = world_.CreateGameObject(name);
    go.GetTransform().SetPosition(at);
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.size = size;
    return box;
  }

  int ItemsOn(const DrawList& list, DrawLayer layer) {
    int n = 0;
    for (const DrawItem& item : list.Items()) n += item.layer == static_cast<int>(layer) ? 1 : 0;
    return n;
  }

  engine::World world_;
  DrawList list_;
  DebugSceneDrawer drawer_;
};

TEST_F(DebugSceneDrawerTest, DrawsOnlyActiveEnabledColliders) {
  Box("Red_Car", {0, 0.5f, 0}, {1, 1, 1});
  // The two ways to be switched off: here the object is inactive, on the next line only its
  // collider is disabled. Neither may leave a box or a shadow.
  Box("Blue_Car", {2, 0.5f, 0}, {1, 1, 1}).GetGameObject().SetActive(false);
  Box("Green_Car", {-2, 0.5f, 0}, {1, 1, 1}).SetEnabled(false);
  list_.Reset(1280, 720);
  drawer_.Draw(world_, list_, 1.0f, nullptr, nullptr);
  EXPECT_EQ(ItemsOn(list_, DrawLayer::World), 1);
  EXPECT_EQ(ItemsOn(list_, DrawLayer::Shadow), 1);
  EXPECT_EQ(ItemsOn(list_, DrawLayer::Ground), 1);
  EXPECT_EQ(ItemsOn(list_, DrawLayer::Background), 1);
}

TEST_F(DebugSceneDrawerTest, FlatBoxesLieOnTheGroundUnderStandingOnes) {
  // The rail is created before the sleeper although it must be painted after it, so creation order
  // alone would give the wrong result.
  Box("Gray_Rail", {0, 0.04f, 0}, {10, 0.08f, 0.1f});
  Box("Brown_Sleeper", {0, 0.015f, 0}, {0.3f, 0.03f, 0.6f});
  Box("Red_Car", {0, 0.5f, 0}, {1, 0.6f, 1});
  list_.Reset(1280, 720);
  drawer_.Draw(world_, list_, 1.0f, nullptr, nullptr);
  EXPECT_EQ(ItemsOn(list_, DrawLayer::GroundDecal), 2);
  EXPECT_EQ(ItemsOn(list_, DrawLayer::World), 1);
  list_.Sort();
  // The sleeper, lower, goes down before the rail on top of it.
  std::vector<float> decalDepths;
  for (const DrawItem& item : list_.Items()) {
    if (item.layer == static_cast<int>(DrawLayer::GroundDecal)) decalDepths.push_back(item.depth);
  }
  ASSERT_EQ(decalDepths.size(), 2u);
  // Depth is minus the height of the box's top, and the larger depth is painted first: the
  // sleeper's top is 0.015 + 0.015 = 0.03, the rail's 0.04 + 0.04 = 0.08.
  EXPECT_FLOAT_EQ(decalDepths[0], -0.03f);
  EXPECT_FLOAT_EQ(decalDepths[1], -0.08f);
}

// The ground covers the picture unless the camera sees past it: the sky under it is
// then not drawn at all.
TEST_F(DebugSceneDrawerTest, TheGroundIsMarkedCoveringOnlyWhenItFillsThePicture) {
  struct Case {
    const char* name;
    float pitch;
    engine::Rect rect;
    float orthographicSize;  // 0: perspective
    bool covers;
  };
  const engine::Rect whole{0, 0, 1, 1};
  // Each false case leaves part of the picture without ground: rays above the horizon, the half
  // outside the camera's rect, or a view 400 units high, since the orthographic size is half the
  // height.
  const std::vector<Case> cases{
      {"straight down", 90.0f, whole, 0.0f, true},
      {"at 45 degrees", 45.0f, whole, 0.0f, true},
      {"the horizon in view", 20.0f, whole, 0.0f, false},
      {"on half the screen", 90.0f, {0, 0, 0.5f, 1}, 0.0f, false},
      {"wider than the ground", 90.0f, whole, 200.0f, false},
  };
  engine::Camera& camera = *world_.Find("Main Camera")->GetComponent<engine::Camera>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one camera, so each pass sets every property the cases vary; otherwise one
    // case would leak into the next.
    camera.GetTransform().SetEulerAngles({c.pitch, 0.0f, 0.0f});
    camera.rect = c.rect;
    camera.orthographic = c.orthographicSize > 0.0f;
    camera.orthographicSize = c.orthographicSize;
    list_.Reset(1280, 720);
    drawer_.Draw(world_, list_, 1.0f, nullptr, nullptr);
    int covering = 0;
    for (const DrawItem& item : list_.Items()) {
      if (!item.coversTarget) continue;
      ++covering;
      // Only the ground may carry the mark, even when the count is right.
      EXPECT_EQ(item.layer, static_cast<int>(DrawLayer::Ground));
    }
    EXPECT_EQ(covering, c.covers ? 1 : 0);
  }
}

TEST_F(DebugSceneDrawerTest, WithoutACameraOnlyTheSkyAndOverlaysAreDrawn) {
  world_.Find("Main Camera")->SetActive(false);
  Box("Red_Car", {0, 0.5f, 0}, {1, 1, 1});
  list_.Reset(1280, 720);
  drawer_.Draw(world_, list_, 1.0f, nullptr, nullptr);
  // The total of one, together with the next check, proves that the sky is the only item: no
  // ground, box or shadow. No touches are passed, so there are no overlays either.
  EXPECT_EQ(list_.Items().size(), 1u);
  EXPECT_EQ(ItemsOn(list_, DrawLayer::Background), 1);
}

TEST_F(DebugSceneDrawerTest, TouchesShowWhileTheFingerIsDown) {
  engine::TouchDevice& touches = world_.Service<engine::TouchDevice>();
  touches.Press(0, {100, 100});
  touches.Press(1, {300, 200});
  world_.Step();
  list_.Reset(1280, 720);
  drawer_.Draw(world_, list_, 1.0f, nullptr, &touches);
  EXPECT_EQ(ItemsOn(list_, DrawLayer::Ui), 4);  // a ring and a fill each

  touches.Release(1);
  world_.Step();  // finger 1 reads Ended
  list_.Reset(1280, 720);
  drawer_.Draw(world_, list_, 1.0f, nullptr, &touches);
  // The device still knows finger 1 in its Ended state, but it must no longer be drawn; the two
  // items left are finger 0's ring and fill.
  EXPECT_EQ(ItemsOn(list_, DrawLayer::Ui), 2);
}

}  // namespace
}  // namespace app

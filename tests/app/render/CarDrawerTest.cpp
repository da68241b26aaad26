#include "app/render/CarDrawer.h"

#include <gtest/gtest.h>

#include "tests/app/render/DrawListQueries.h"

#include <string>
#include <vector>

#include "app/render/CameraView.h"
#include "app/render/DebugSceneDrawer.h"
#include "app/render/DrawList.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Screen.h"
#include "game/trains/CarLook.h"

namespace app {
namespace {

using engine::Vector3;

// A stage's camera, straight down on the ground, and cars built like the car prefabs:
// the collider on the root, the look on the body bone of the rig, wheels beside it.
class CarDrawerTest : public ::testing::Test {
 protected:
  CarDrawerTest() {
    world_.Service<engine::Screen>().SetSize(400, 400);
    engine::GameObject& camera = world_.CreateGameObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    camera.GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    auto& c = camera.AddComponent<engine::Camera>();
    c.orthographic = true;
    c.orthographicSize = 2.0f;
  }

  engine::GameObject& Child(engine::GameObject& parent, const std::string& name, Vector3 at) {
    engine::GameObject& go = world_.CreateGameObject(name);
    go.GetTransform().SetParent(&parent.GetTransform(), false);
    go.GetTransform().SetLocalPosition(at);
    return go;
  }

  game::CarLook& Car(const std::string& name, Vector3 at, bool face) {
    engine::GameObject& root = world_.CreateGameObject(name);
    root.GetTransform().SetPosition(at);
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.center = {0.0f, 0.5f, 0.0f};
    box.size = {0.9f, 1.0f, 0.9f};
    engine::GameObject& rig = Child(Child(root, "Animation", {}), "Rig", {});
    Child(rig, "Wheels", {0.0f, 0.12f, 0.0f});
    auto& look = Child(rig, "Body", {0.0f, 0.3f, 0.0f}).AddComponent<game::CarLook>();
    look.bodyColor = engine::Color::FromRgba8(229, 57, 53);
    look.size = {0.9f, 0.75f, 0.8f};
    look.hasFace = face;
    return look;
  }

  const DrawList& DrawCars() {
    list_.Reset(400, 400);
    Renderer3D renderer(CameraView::From(*engine::Camera::Main()), list_);
    cars_.Draw(world_, renderer);
    return list_;
  }

  std::vector<const DrawItem*> ItemsOn(DrawLayer layer) const {
    return test::ItemsOn(list_, layer);
  }

  // The body is the car's one item with a top face in the body colour.
  const DrawItem* Body(engine::Color32 color) const {
    for (const DrawItem* item : ItemsOn(DrawLayer::World)) {
      for (const DrawVertex& v : list_.Vertices(*item)) {
        if (v.color == color) return item;
      }
    }
    return nullptr;
  }

  engine::World world_;
  DrawList list_;
  CarDrawer cars_;
};

TEST_F(CarDrawerTest, ACarIsABodyOnFourWheelsWithAShadow) {
  Car("Red_Car", {0, 0, 0}, false);
  DrawCars();
  // The body, four wheels with their hubs.
  EXPECT_EQ(ItemsOn(DrawLayer::World).size(), 9u);
  EXPECT_EQ(ItemsOn(DrawLayer::Shadow).size(), 1u);
  // Seen from straight above, the lit top shows the body colour as it is.
  const DrawItem* body = Body(engine::Color32{229, 57, 53, 255});
  ASSERT_NE(body, nullptr);
  // Centred where the car stands: the middle of the picture.
  float minX = 1e9f, maxX = -1e9f;
  for (const DrawVertex& v : list_.Vertices(*body)) {
    minX = std::min(minX, v.position.x);
    maxX = std::max(maxX, v.position.x);
  }
  EXPECT_NEAR((minX + maxX) * 0.5f, 200.0f, 1.0f);
  EXPECT_NEAR(maxX - minX, 0.9f * 100.0f, 2.0f);  // 100 pixels per unit at this zoom
}

TEST_F(CarDrawerTest, AHeadCarSmilesAtTheCamera) {
  Car("Red_Head", {0, 0, 0}, true);
  DrawCars();
  const DrawItem* face = Body(engine::Color32{229, 57, 53, 255});
  ASSERT_NE(face, nullptr);
  const std::size_t withFace = face->count;
  int dark = 0;
  for (const DrawVertex& v : list_.Vertices(*face)) {
    if (v.color.r < 90 && v.color.g < 90 && v.color.b < 90) {
      ++dark;
      // On the roof, inside the body's outline.
      EXPECT_LT(std::abs(v.position.x - 200.0f), 45.0f);
      EXPECT_LT(std::abs(v.position.y - 200.0f), 40.0f);
    }
  }
  EXPECT_GT(dark, 20);  // eyes and the smile

  world_.Find("Body")->GetComponent<game::CarLook>()->hasFace = false;
  DrawCars();
  const DrawItem* plain = Body(engine::Color32{229, 57, 53, 255});
  ASSERT_NE(plain, nullptr);
  EXPECT_LT(plain->count, withFace);
}

TEST_F(CarDrawerTest, TheSceneDrawerLeavesCarsWithALookToTheCarDrawer) {
  game::CarLook& look = Car("Red_Car", {0, 0, 0}, false);
  engine::GameObject& crate = world_.CreateGameObject("Brown_Crate");
  crate.GetTransform().SetPosition({1.0f, 0.5f, 0.0f});
  crate.AddComponent<engine::BoxCollider>().size = {0.5f, 1.0f, 0.5f};

  DebugSceneDrawer scene;
  list_.Reset(400, 400);
  scene.Draw(world_, list_, 1.0f, nullptr, nullptr);
  EXPECT_EQ(ItemsOn(DrawLayer::World).size(), 1u);  // the crate only
  EXPECT_TRUE(CarDrawer::HasLook(*world_.Find("Red_Car")));
  EXPECT_FALSE(CarDrawer::HasLook(crate));

  // A car whose look is switched off is still seen: as its collider.
  look.GetGameObject().SetActive(false);
  EXPECT_FALSE(CarDrawer::HasLook(*world_.Find("Red_Car")));
  list_.Reset(400, 400);
  scene.Draw(world_, list_, 1.0f, nullptr, nullptr);
  EXPECT_EQ(ItemsOn(DrawLayer::World).size(), 2u);
  DrawCars();
  EXPECT_TRUE(ItemsOn(DrawLayer::World).empty());
}

}  // namespace
}  // namespace app

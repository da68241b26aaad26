#include "app/render/CarDrawer.h"

#include <gtest/gtest.h>

#include "tests/app/render/DrawListQueries.h"

#include <array>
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
#include "game/trains/TrainMain.h"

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

  // The main character as its prefab builds it: two halves with colliders under the
  // root, and the model between them, mirrored when it faces right.
  game::CarLook& MainCharacter(float scaleX) {
    engine::GameObject& root = world_.CreateGameObject("TrainMain");
    root.AddComponent<game::TrainMain>();
    for (float x : {-0.5f, 0.5f}) {
      engine::GameObject& half = Child(root, x < 0.0f ? "Left" : "Right", {x, 0.0f, 0.0f});
      auto& box = half.AddComponent<engine::BoxCollider>();
      box.center = {0.0f, 0.5f, 0.0f};
      box.size = {0.9f, 1.0f, 0.9f};
      Child(half, "Model", {});
    }
    engine::GameObject& model = Child(root, "Model", {});
    model.GetTransform().SetLocalScale({scaleX, 1.0f, 1.0f});
    engine::GameObject& rig = Child(model, "Rig", {});
    Child(rig, "Wheels", {0.0f, 0.12f, 0.0f});
    auto& look = Child(rig, "Body", {0.0f, 0.28f, 0.0f}).AddComponent<game::CarLook>();
    look.bodyColor = engine::Color::FromRgba8(255, 244, 220);
    look.size = {1.8f, 0.8f, 0.8f};
    look.hasFace = true;
    look.shape = game::CarShape::Engine;
    return look;
  }

  // Screen rectangle of an item's vertices: min x, min y, max x, max y.
  std::array<float, 4> Extent(const DrawItem& item) const {
    std::array<float, 4> e{1e9f, 1e9f, -1e9f, -1e9f};
    for (const DrawVertex& v : list_.Vertices(item)) {
      e[0] = std::min(e[0], v.position.x);
      e[1] = std::min(e[1], v.position.y);
      e[2] = std::max(e[2], v.position.x);
      e[3] = std::max(e[3], v.position.y);
    }
    return e;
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

struct FacingCase {
  const char* name;
  float scaleX;
  float faceSide;  // -1: the face is left of the middle, +1: right of it
};

void PrintTo(const FacingCase& c, std::ostream* os) { *os << c.name; }

class CarDrawerFacingTest : public CarDrawerTest, public testing::WithParamInterface<FacingCase> {};

// The main character's face is on its front, which is the model's -x: a mirrored model
// shows it at the other end.
TEST_P(CarDrawerFacingTest, TheMainCharactersFaceIsAtTheEndItFaces) {
  MainCharacter(GetParam().scaleX);
  DrawCars();
  float sum = 0.0f;
  int dark = 0;
  for (const DrawItem* item : ItemsOn(DrawLayer::World)) {
    bool body = false;
    for (const DrawVertex& v : list_.Vertices(*item))
      body |= v.color == engine::Color32{255, 244, 220, 255};
    if (!body) continue;
    for (const DrawVertex& v : list_.Vertices(*item)) {
      if (v.color.r < 90 && v.color.g < 90 && v.color.b < 90) {
        sum += v.position.x;
        ++dark;
      }
    }
  }
  ASSERT_GT(dark, 20);  // eyes and the smile, on the body
  // Centred a quarter of the engine's length (45 pixels) toward its front.
  EXPECT_NEAR((sum / dark - 200.0f) * GetParam().faceSide, 25.0f, 15.0f);
}

INSTANTIATE_TEST_SUITE_P(Models, CarDrawerFacingTest,
                         testing::Values(FacingCase{"FacingLeft", 1.0f, -1.0f},
                                         FacingCase{"Mirrored", -1.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The halves carry no look of their own: the scene drawer leaves their colliders alone,
// so the main character is seen as its one model.
TEST_F(CarDrawerTest, TheMainCharactersHalvesAreNotDrawnAsBoxes) {
  MainCharacter(1.0f);
  EXPECT_TRUE(CarDrawer::HasLook(*world_.Find("Left")));
  DebugSceneDrawer scene;
  list_.Reset(400, 400);
  scene.Draw(world_, list_, 1.0f, nullptr, nullptr);
  EXPECT_TRUE(ItemsOn(DrawLayer::World).empty());
}

// A child who cannot tell the colours apart still sees the coal wagon: a heap of lumps
// stands inside its outline, where a box car has one flat top.
TEST_F(CarDrawerTest, TheCoalWagonIsToldFromABoxCarByItsLoad) {
  for (game::CarShape shape : {game::CarShape::Box, game::CarShape::Hopper}) {
    SCOPED_TRACE(shape == game::CarShape::Box ? "box" : "hopper");
    game::CarLook& look = Car("Black_Car", {0, 0, 0}, false);
    look.bodyColor = engine::Color::FromRgba8(52, 52, 60);
    look.shape = shape;
    DrawCars();
    const DrawItem* body = Body(engine::Color32{52, 52, 60, 255});
    ASSERT_NE(body, nullptr);
    const auto outline = Extent(*body);
    int inside = 0;
    for (const DrawItem* item : ItemsOn(DrawLayer::World)) {
      if (item == body) continue;
      const auto e = Extent(*item);
      if (e[0] > outline[0] + 2 && e[1] > outline[1] + 2 && e[2] < outline[2] - 2 &&
          e[3] < outline[3] - 2) {
        ++inside;
      }
    }
    if (shape == game::CarShape::Box) {
      EXPECT_EQ(inside, 0);
    } else {
      EXPECT_GE(inside, 5);
    }
    world_.DestroyImmediate(look.GetTransform().Root().GetGameObject());
  }
}

}  // namespace
}  // namespace app

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/render/CameraView.h"
#include "app/render/CarDrawer.h"
#include "app/render/DrawList.h"
#include "app/render/Renderer3D.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "game/scenery/CameraScript.h"
#include "game/trains/CarLook.h"

namespace app {
namespace {

using engine::Vector3;

// The dark ink a mark is painted in, as the lit roof shows it from above.
constexpr engine::Color32 kInk{40, 40, 58, 255};

struct Screen {
  const char* name;
  int width;
  int height;
};

constexpr Screen kScreens[] = {{"Wide16x9", 1280, 720},
                               {"Tablet4x3", 1024, 768},
                               {"Phone19_5x9", 2340, 1080},
                               {"Small16x9", 960, 540}};

// The stage's camera over the ground, fitted to the screen by its CameraScript, and cars
// built like the car prefabs.
class CarMarkDrawTest : public testing::Test {
 protected:
  void SetScreen(int width, int height) {
    world_.Service<engine::Screen>().SetSize(width, height);
    engine::GameObject& camera = world_.CreateGameObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    camera.GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    camera.AddComponent<engine::Camera>().fieldOfView = 45.7f;
    camera.AddComponent<game::CameraScript>();
    list_.Reset(width, height);
  }

  engine::GameObject& Child(engine::GameObject& parent, const std::string& name, Vector3 at) {
    engine::GameObject& go = world_.CreateGameObject(name);
    go.GetTransform().SetParent(&parent.GetTransform(), false);
    go.GetTransform().SetLocalPosition(at);
    return go;
  }

  game::CarLook& Car(Vector3 at, bool head, game::CarMark mark) {
    engine::GameObject& root = world_.CreateGameObject(head ? "TrainBlue_1" : "TrainBlue_2");
    root.GetTransform().SetPosition(at);
    engine::GameObject& rig = Child(Child(root, "Animation", {}), "Rig", {});
    Child(rig, "Wheels", {0.0f, 0.12f, 0.0f});
    auto& look = Child(rig, "Body", {0.0f, 0.3f, 0.0f}).AddComponent<game::CarLook>();
    look.bodyColor = engine::Color::FromRgba8(30, 136, 229);
    look.size = {0.9f, head ? 0.75f : 0.6f, 0.8f};
    look.hasFace = head;
    look.mark = mark;
    return look;
  }

  void Draw() {
    Renderer3D renderer(CameraView::From(*engine::Camera::Main()), list_);
    CarDrawer().Draw(world_, renderer);
  }

  // The ink's triangles: their screen extent (width, height) and area.
  struct Ink {
    float width = 0.0f;
    float height = 0.0f;
    float area = 0.0f;
    int vertices = 0;
  };
  Ink InkOf() const {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    Ink ink;
    for (const DrawItem& item : list_.Items()) {
      const auto vertices = list_.Vertices(item);
      for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
        if (!(vertices[i].color == kInk)) continue;
        const engine::Vector2 a = vertices[i].position;
        const engine::Vector2 b = vertices[i + 1].position;
        const engine::Vector2 c = vertices[i + 2].position;
        ink.area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        for (const engine::Vector2 p : {a, b, c}) {
          minX = std::min(minX, p.x);
          maxX = std::max(maxX, p.x);
          minY = std::min(minY, p.y);
          maxY = std::max(maxY, p.y);
        }
        ink.vertices += 3;
      }
    }
    if (ink.vertices > 0) {
      ink.width = maxX - minX;
      ink.height = maxY - minY;
    }
    return ink;
  }

  engine::World world_;
  DrawList list_;
};

class CarMarkSizeTest : public CarMarkDrawTest, public testing::WithParamInterface<Screen> {};

// A child sees the mark on an engine (beside its face) and on a car, on every screen the
// game fits: at least a finger tip's worth of pixels across.
TEST_P(CarMarkSizeTest, TheMarkShowsOnEnginesAndCars) {
  const Screen& screen = GetParam();
  SetScreen(screen.width, screen.height);
  for (bool head : {true, false}) {
    SCOPED_TRACE(head ? "engine" : "car");
    list_.Reset(screen.width, screen.height);
    game::CarLook& look = Car({0.0f, 0.0f, 0.0f}, head, game::CarMark::Star);
    Draw();
    const Ink ink = InkOf();
    EXPECT_GE(ink.width, 12.0f);
    EXPECT_GE(ink.height, 12.0f);
    world_.DestroyImmediate(look.GetTransform().Root().GetGameObject());
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, CarMarkSizeTest, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<Screen>& info) {
                           return info.param.name;
                         });

// Every mark draws its own shape, and a car without one shows no ink.
TEST_F(CarMarkDrawTest, EveryMarkDrawsAShapeOfItsOwn) {
  SetScreen(1280, 720);
  std::set<std::pair<int, int>> shapes;
  const game::CarMark marks[] = {
      game::CarMark::Circle, game::CarMark::Triangle, game::CarMark::Square, game::CarMark::Star,
      game::CarMark::Heart,  game::CarMark::Diamond,  game::CarMark::Moon,   game::CarMark::Plus};
  for (game::CarMark mark : marks) {
    SCOPED_TRACE(static_cast<int>(mark));
    list_.Reset(1280, 720);
    game::CarLook& look = Car({0.0f, 0.0f, 0.0f}, false, mark);
    Draw();
    const Ink ink = InkOf();
    EXPECT_GT(ink.area, 100.0f);
    // Inside the roof: narrower than the car.
    EXPECT_LT(ink.width, 0.9f * 85.0f);
    EXPECT_TRUE(shapes.emplace(ink.vertices, static_cast<int>(ink.area / 10.0f)).second);
    world_.DestroyImmediate(look.GetTransform().Root().GetGameObject());
  }
  list_.Reset(1280, 720);
  Car({0.0f, 0.0f, 0.0f}, true, game::CarMark::None);
  Draw();
  EXPECT_EQ(InkOf().vertices, 0);
}

// The black car's mark lies on a plate over its heap of coal: painted after every lump,
// so no lump hides it.
TEST_F(CarMarkDrawTest, TheCoalWagonsMarkLiesOverItsCoal) {
  SetScreen(1280, 720);
  game::CarLook& look = Car({0.0f, 0.0f, 0.0f}, false, game::CarMark::Plus);
  look.shape = game::CarShape::Hopper;
  look.bodyColor = engine::Color::FromRgba8(52, 52, 60);
  Draw();
  list_.Sort();
  const DrawItem* last = nullptr;
  for (const DrawItem& item : list_.Items()) {
    if (item.layer == static_cast<int>(DrawLayer::World)) last = &item;
  }
  ASSERT_NE(last, nullptr);
  bool ink = false;
  for (const DrawVertex& v : list_.Vertices(*last)) ink = ink || v.color == kInk;
  EXPECT_TRUE(ink) << "something is painted over the mark";
  const Ink drawn = InkOf();
  EXPECT_GE(drawn.width, 12.0f);
}

}  // namespace
}  // namespace app

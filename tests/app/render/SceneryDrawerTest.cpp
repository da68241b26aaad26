#include "app/render/SceneryDrawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameBoot.h"
#include "app/render/CameraView.h"
#include "app/render/CarDrawer.h"
#include "app/render/DebugSceneDrawer.h"
#include "app/render/DrawList.h"
#include "app/render/FrameRenderer.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Screen.h"
#include "engine/springbone/SpringBoneSet.h"
#include "game/scenery/StoryProp.h"
#include "game/stage/Car.h"
#include "game/stage/SetCrossing.h"
#include "game/stage/SetTouch.h"
#include "tests/app/render/DrawListQueries.h"

namespace app {
namespace {

using engine::Color32;
using engine::Vector2;
using engine::Vector3;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The scene's camera looks straight down: world x is screen x, world z is screen y.
constexpr float kPixelsPerUnit = kHeight / (2.0f * 4.21875f);

struct Extent {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  void Add(Vector2 p) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  bool Empty() const { return minX > maxX; }
  Vector2 Center() const { return {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f}; }
  float Width() const { return maxX - minX; }
  float Height() const { return maxY - minY; }
  bool Contains(Vector2 p) const {
    return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
  }
};

bool Near(Color32 a, Color32 b, int within = 3) {
  return std::abs(a.r - b.r) <= within && std::abs(a.g - b.g) <= within &&
         std::abs(a.b - b.b) <= within;
}

// The stage-dressing test scene, booted as the program does: rails with two train cars,
// a road with its car, two crossings, trees, flowers and bushes under "Sets".
class SceneryDrawerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.Service<engine::Screen>().SetSize(kWidth, kHeight);
    BootOptions options;
    options.scene = "Tests/Scenes/StageScenery.scene.json";
    auto booted = BootGame(world_, options);
    ASSERT_TRUE(booted) << booted.ErrorMessage();
    world_.Step();
    world_.Step();
    ASSERT_TRUE(booted->LoadStatus()) << booted->LoadStatus().ErrorMessage();
    sets_ = world_.Find("Sets");
    ASSERT_NE(sets_, nullptr);
  }

  // Leaves only this piece of the dressing shown.
  void Only(const std::string& name) {
    engine::Transform& sets = sets_->GetTransform();
    for (int i = 0; i < sets.ChildCount(); ++i) {
      engine::GameObject& piece = sets.GetChild(i).GetGameObject();
      piece.SetActive(piece.Name() == name);
    }
  }

  engine::GameObject& Piece(const std::string& name) {
    engine::Transform* t = sets_->GetTransform().Find(name);
    EXPECT_NE(t, nullptr) << name;
    return t->GetGameObject();
  }

  // Unsorted: items in the order drawn.
  const DrawList& Draw() {
    list_.Reset(kWidth, kHeight);
    Renderer3D renderer(View(), list_);
    drawer_.Draw(world_, renderer);
    return list_;
  }

  CameraView View() const { return CameraView::From(*engine::Camera::Main()); }
  Vector2 Screen(Vector3 world) const {
    const CameraView view = View();
    return view.ClipToScreen(view.ToClip(world));
  }

  std::vector<const DrawItem*> ItemsOn(DrawLayer layer) const {
    return test::ItemsOn(list_, layer);
  }
  std::vector<const DrawItem*> ItemsOn(int layer) const {
    std::vector<const DrawItem*> items;
    for (const DrawItem& item : list_.Items()) {
      if (item.layer == layer) items.push_back(&item);
    }
    return items;
  }

  Extent ExtentOf(const DrawItem& item) const {
    Extent e;
    for (const DrawVertex& v : list_.Vertices(item)) e.Add(v.position);
    return e;
  }
  Extent ExtentOf(const std::vector<const DrawItem*>& items) const {
    Extent e;
    for (const DrawItem* item : items) {
      for (const DrawVertex& v : list_.Vertices(*item)) e.Add(v.position);
    }
    return e;
  }
  // Where the vertices of this colour are drawn (top faces keep their colour when lit from
  // high above, as the scene is seen).
  Extent WhereColour(Color32 colour) const {
    Extent e;
    for (const DrawItem& item : list_.Items()) {
      for (const DrawVertex& v : list_.Vertices(item)) {
        if (Near(v.color, colour)) e.Add(v.position);
      }
    }
    return e;
  }
  const DrawItem* ItemWithColour(Color32 colour) const {
    for (const DrawItem& item : list_.Items()) {
      for (const DrawVertex& v : list_.Vertices(item)) {
        if (Near(v.color, colour)) return &item;
      }
    }
    return nullptr;
  }

  engine::World world_;
  engine::GameObject* sets_ = nullptr;
  DrawList list_;
  SceneryDrawer drawer_;
};

TEST_F(SceneryDrawerTest, EachPieceIsDrawnWhereItStandsWithItsShadow) {
  struct Case {
    const char* name;
    float minSize;  // of the drawing, in units
    float maxSize;
    bool centred;  // the drawing is centred on the object (a crossing's bar reaches out)
  };
  const std::vector<Case> cases{
      {"TouchTree", 0.8f, 1.3f, true},     {"TouchFlower", 0.25f, 0.6f, true},
      {"SoftBush", 0.8f, 1.3f, true},      {"RoadCar", 1.4f, 1.9f, true},
      {"CrossingHigh", 1.9f, 2.6f, false}, {"CrossingLow", 1.9f, 2.6f, false},
  };
  for (const Case& c : cases) {
    Only(c.name);
    Draw();
    const auto standing = ItemsOn(DrawLayer::World);
    ASSERT_FALSE(standing.empty()) << c.name;
    EXPECT_EQ(ItemsOn(DrawLayer::Shadow).size(), 1u) << c.name;
    const Extent e = ExtentOf(standing);
    const Vector2 at = Screen(Piece(c.name).GetTransform().Position());
    EXPECT_TRUE(e.Contains(at)) << c.name;
    const float size = std::max(e.Width(), e.Height()) / kPixelsPerUnit;
    EXPECT_GE(size, c.minSize) << c.name;
    EXPECT_LE(size, c.maxSize) << c.name;
    if (c.centred) {
      EXPECT_LT(Vector2::Distance(e.Center(), at), 0.2f * kPixelsPerUnit) << c.name;
    }
  }
  Only("");
  Draw();
  EXPECT_TRUE(list_.Empty());
}

TEST_F(SceneryDrawerTest, StoryPropsAreDrawnWhereTheyStandAtTheirSize) {
  using Kind = game::StoryProp::Kind;
  struct Case {
    const char* name;
    Kind kind;
    float size;
    Vector3 at;
    float minSize;  // of the drawing, in units (seen from above; high things look bigger)
    float maxSize;
  };
  const std::vector<Case> cases{
      {"Sun", Kind::Sun, 1.5f, {6.0f, 0.5f, 3.0f}, 1.6f, 2.6f},
      {"Cloud", Kind::Cloud, 2.0f, {10.0f, 2.5f, 3.0f}, 1.6f, 3.0f},
      {"Flag", Kind::Flag, 0.8f, {14.0f, 0.0f, 3.0f}, 0.5f, 1.6f},
      {"Star", Kind::Star, 0.6f, {6.0f, 1.0f, 5.0f}, 0.5f, 1.1f},
      {"Snow", Kind::Snow, 0.5f, {8.0f, 1.2f, 5.0f}, 0.4f, 0.8f},
      {"Red_Leaf", Kind::Leaf, 0.5f, {10.0f, 0.8f, 5.0f}, 0.4f, 0.8f},
      {"Acorn", Kind::Acorn, 0.4f, {12.0f, 0.0f, 5.0f}, 0.25f, 0.6f},
      {"Blue_Bird", Kind::Bird, 0.6f, {6.0f, 1.3f, 1.5f}, 0.45f, 1.0f},
      {"Red_Ship", Kind::Ship, 1.6f, {10.0f, 0.0f, 1.5f}, 1.4f, 2.6f},
      {"Orange_Fish", Kind::Fish, 0.6f, {14.0f, 0.2f, 1.5f}, 0.35f, 0.8f},
      {"Bridge", Kind::Bridge, 4.0f, {10.0f, 0.0f, 3.0f}, 3.8f, 4.6f},
  };
  Only("");
  for (const Case& c : cases) {
    engine::GameObject& object = world_.CreateGameObject(c.name);
    object.GetTransform().SetPosition(c.at);
    auto& prop = object.AddComponent<game::StoryProp>();
    prop.kind = c.kind;
    prop.size = c.size;
    EXPECT_TRUE(SceneryDrawer::Draws(object)) << c.name;
    Draw();
    const auto drawn = ItemsOn(DrawLayer::World);
    ASSERT_FALSE(drawn.empty()) << c.name;
    const Extent e = ExtentOf(drawn);
    EXPECT_TRUE(e.Contains(Screen(c.at))) << c.name;
    const float size = std::max(e.Width(), e.Height()) / kPixelsPerUnit;
    EXPECT_GE(size, c.minSize) << c.name;
    EXPECT_LE(size, c.maxSize) << c.name;
    world_.DestroyImmediate(object);
  }
  Draw();
  EXPECT_TRUE(list_.Empty());
}

TEST_F(SceneryDrawerTest, TheOtherDrawersLeaveTheSceneryToIt) {
  list_.Reset(kWidth, kHeight);
  DebugSceneDrawer scene;
  scene.Draw(world_, list_, 1.0f, nullptr, nullptr);
  // Trains are the car drawer's, the colliders of the dressing this drawer's.
  EXPECT_TRUE(ItemsOn(DrawLayer::World).empty());
  // The road car wears a car look, but only the two train cars are drawn as train cars.
  list_.Reset(kWidth, kHeight);
  Renderer3D renderer(View(), list_);
  CarDrawer().Draw(world_, renderer);
  EXPECT_EQ(ItemsOn(DrawLayer::World).size(), 2u * 9u);
  EXPECT_FALSE(ExtentOf(ItemsOn(DrawLayer::World))
                   .Contains(Screen(Piece("RoadCar").GetTransform().Position())));

  // A touchable decoration of no known look is still seen: as its collider.
  engine::GameObject& house = world_.CreateGameObject("House");
  house.GetTransform().SetPosition({16.0f, 0.0f, 6.0f});
  house.AddComponent<engine::BoxCollider>().center = {0.0f, 0.5f, 0.0f};
  house.AddComponent<game::SetTouch>();
  EXPECT_FALSE(SceneryDrawer::Draws(house));
  // Any part of a drawn piece is the drawer's.
  EXPECT_TRUE(
      SceneryDrawer::Draws(Piece("TouchTree").GetTransform().Find("Crown")->GetGameObject()));
  list_.Reset(kWidth, kHeight);
  scene.Draw(world_, list_, 1.0f, nullptr, nullptr);
  EXPECT_EQ(ItemsOn(DrawLayer::World).size(), 1u);
}

TEST_F(SceneryDrawerTest, TheGateBarIsDrawnAtItsObjectsAngle) {
  Only("CrossingHigh");
  engine::Transform& crossing = Piece("CrossingHigh").GetTransform();
  engine::Transform* poll = crossing.Find("Poll");
  ASSERT_NE(poll, nullptr);
  const Vector2 pivot = Screen(poll->Position());
  struct Case {
    float angle;  // about z; the bar runs up its object's y axis
    float reach;  // how far its tip lies to the right of the pivot, in units
  };
  for (const Case& c : {Case{-90.0f, 2.0f}, Case{-45.0f, 1.414f}, Case{0.0f, 0.0f}}) {
    poll->SetLocalEulerAngles({0.0f, 0.0f, c.angle});
    Draw();
    const DrawItem* bar = ItemWithColour(Color32{48, 46, 56, 255});  // its dark stripes
    ASSERT_NE(bar, nullptr) << c.angle;
    const Extent e = ExtentOf(*bar);
    EXPECT_NEAR((e.maxX - pivot.x) / kPixelsPerUnit, c.reach, 0.1f) << c.angle;
    // Across the road in front of the post, whatever its angle.
    EXPECT_NEAR(e.Center().y, Screen(poll->Position() + Vector3{0, 0, -0.12f}).y,
                0.1f * kPixelsPerUnit)
        << c.angle;
  }
  poll->GetGameObject().SetActive(false);
  Draw();
  EXPECT_EQ(ItemWithColour(Color32{48, 46, 56, 255}), nullptr);
}

TEST_F(SceneryDrawerTest, TheLampUnderTheLampObjectIsLit) {
  Only("CrossingHigh");
  engine::Transform& crossing = Piece("CrossingHigh").GetTransform();
  engine::Transform* lamp = crossing.Find("Ramp");
  ASSERT_NE(lamp, nullptr);
  const Color32 lit{255, 72, 60, 255};
  const Color32 dark{128, 58, 64, 255};
  auto litAt = [&]() { return WhereColour(lit).Center(); };
  auto lampAt = [&](Vector3 local) {
    return Screen(crossing.TransformPoint(local + Vector3{0.0f, 0.0f, -0.06f}));
  };

  for (const Vector3& place : {game::SetCrossing::kLampLeft, game::SetCrossing::kLampRight}) {
    lamp->SetLocalPosition(place);
    Draw();
    ASSERT_FALSE(WhereColour(lit).Empty());
    EXPECT_LT(Vector2::Distance(litAt(), lampAt(place)), 0.1f * kPixelsPerUnit);
    EXPECT_FALSE(WhereColour(dark).Empty());  // the other one
  }

  // Blinking moves the lamp object; the light goes with it.
  const Vector3 before = lamp->LocalPosition();
  for (int frame = 0; frame < 90 && lamp->LocalPosition() == before; ++frame) world_.Step();
  ASSERT_TRUE(lamp->LocalPosition() != before);
  Draw();
  EXPECT_LT(Vector2::Distance(litAt(), lampAt(lamp->LocalPosition())), 0.1f * kPixelsPerUnit);

  lamp->GetGameObject().SetActive(false);
  Draw();
  EXPECT_TRUE(WhereColour(lit).Empty());
}

TEST_F(SceneryDrawerTest, EachClumpOfTheBushLeansByItsBonesSway) {
  Only("SoftBush");
  auto* bones = Piece("SoftBush").GetComponent<engine::SpringBoneSet>();
  ASSERT_NE(bones, nullptr);
  ASSERT_EQ(bones->Bones().size(), 3u);
  Draw();
  auto centres = [&]() {
    std::vector<Vector2> out;
    for (const DrawItem* item : ItemsOn(DrawLayer::World)) out.push_back(ExtentOf(*item).Center());
    return out;
  };
  const std::vector<Vector2> rest = centres();
  ASSERT_EQ(rest.size(), 6u);  // per bone in bone order: its clump, then the puff on top

  bones->Bones()[1].sway += Vector3{0.3f, 0.0f, 0.1f};
  Draw();
  const std::vector<Vector2> swayed = centres();
  ASSERT_EQ(swayed.size(), 6u);
  // The clump moves by the sway; the puff on its top, leaning with it, a little further.
  EXPECT_NEAR(swayed[2].x - rest[2].x, 0.3f * kPixelsPerUnit, 1.0f);
  EXPECT_NEAR(swayed[2].y - rest[2].y, 0.1f * kPixelsPerUnit, 1.0f);
  EXPECT_GT(swayed[3].x - rest[3].x, 0.3f * kPixelsPerUnit);
  EXPECT_GT(swayed[3].y - rest[3].y, 0.1f * kPixelsPerUnit);
  EXPECT_LT(swayed[3].x - rest[3].x, 0.6f * kPixelsPerUnit);
  for (std::size_t i : {0u, 1u, 4u, 5u}) {
    EXPECT_LT(Vector2::Distance(swayed[i], rest[i]), 0.01f) << i;
  }
}

TEST_F(SceneryDrawerTest, ATouchedTreeIsDrawnAtItsGrownScale) {
  Only("TouchTree");
  auto crownWidth = [&]() {
    Draw();
    float widest = 0.0f;  // the crown is the widest part
    for (const DrawItem* item : ItemsOn(DrawLayer::World)) {
      widest = std::max(widest, ExtentOf(*item).Width());
    }
    return widest;
  };
  const float before = crownWidth();
  EXPECT_NEAR(before / kPixelsPerUnit, 0.92f, 0.03f);
  auto* set = Piece("TouchTree").GetComponent<game::SetTouch>();
  ASSERT_NE(set, nullptr);
  set->Touch();  // grows by a tenth, up to 1.05 times across
  EXPECT_NEAR(crownWidth() / before, 1.05f, 0.01f);
  Piece("TouchTree").GetTransform().SetLocalScale({1.5f, 1.5f, 1.5f});
  EXPECT_NEAR(crownWidth() / before, 1.5f, 0.01f);
}

TEST_F(SceneryDrawerTest, ARoadCarHasACabinAndHeadlightsAndDrivesOnItsRoad) {
  Only("RoadCar");
  auto* car = Piece("RoadCar").GetComponent<game::Car>();
  ASSERT_NE(car, nullptr);
  Draw();
  const Vector2 at = Screen(car->GetTransform().Position());
  // Glass round the cabin, headlights at the front (up its road, +z), tail lights behind.
  EXPECT_FALSE(WhereColour(Color32{206, 236, 255, 255}).Empty());
  const Extent head = WhereColour(Color32{255, 248, 196, 255});
  const Extent tail = WhereColour(Color32{255, 112, 100, 255});
  ASSERT_FALSE(head.Empty());
  ASSERT_FALSE(tail.Empty());
  EXPECT_GT(head.Center().y, at.y + 0.3f * kPixelsPerUnit);
  EXPECT_LT(tail.Center().y, at.y - 0.3f * kPixelsPerUnit);

  // The road: along z at the car's x, from one end of its run to the other and half the
  // car's depth beyond, under the rails.
  const auto road = ItemsOn(SceneryDrawer::kRoadLayer);
  ASSERT_FALSE(road.empty());
  const Extent strip = ExtentOf(*road.front());
  EXPECT_NEAR(strip.Center().x, at.x, 1.0f);
  EXPECT_NEAR(strip.minY, Screen({9.5f, 0.0f, 0.2f - 0.5f}).y, 1.0f);
  EXPECT_NEAR(strip.maxY, Screen({9.5f, 0.0f, 6.6f + 0.5f}).y, 1.0f);
  EXPECT_GT(strip.Width(), 1.6f * kPixelsPerUnit);

  // Dragged along its road, the car goes and the road stays.
  const Vector3 finger = car->GetTransform().Position();
  car->DragMoveTo(0, finger);  // takes hold
  car->DragMoveTo(0, finger + Vector3{0.0f, 0.0f, 0.8f});
  Draw();
  EXPECT_NEAR(WhereColour(Color32{255, 248, 196, 255}).Center().y - head.Center().y,
              0.8f * kPixelsPerUnit, 1.0f);
  EXPECT_NEAR(ExtentOf(*ItemsOn(SceneryDrawer::kRoadLayer).front()).minY, strip.minY, 0.01f);
}

TEST_F(SceneryDrawerTest, TheFrameSortsTheRoadUnderTheTrackAndTheSceneryWithTheCars) {
  FrameRenderer renderer(nullptr);
  const DrawList& list = renderer.Build(world_, kWidth, kHeight, 1.0f);
  int lastBed = -1, firstRoad = -1, lastRoad = -1, firstSleeper = -1, standing = 0;
  for (std::size_t i = 0; i < list.Items().size(); ++i) {
    const int layer = list.Items()[i].layer;
    const int n = static_cast<int>(i);
    if (layer == static_cast<int>(DrawLayer::TrackBed)) lastBed = n;
    if (layer == SceneryDrawer::kRoadLayer) {
      if (firstRoad < 0) firstRoad = n;
      lastRoad = n;
    }
    if (layer == static_cast<int>(DrawLayer::GroundDecal) && firstSleeper < 0) firstSleeper = n;
    if (layer == static_cast<int>(DrawLayer::World)) ++standing;
  }
  ASSERT_GE(lastBed, 0);
  ASSERT_GE(firstRoad, 0);
  ASSERT_GE(firstSleeper, 0);
  EXPECT_LT(lastBed, firstRoad);
  EXPECT_LT(lastRoad, firstSleeper);
  // Two train cars of nine parts, and the dressing besides.
  EXPECT_GT(standing, 2 * 9 + 30);
}

}  // namespace
}  // namespace app

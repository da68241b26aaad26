#include "game/stage/SetSoftObject.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/noise/PerlinNoise.h"
#include "engine/springbone/SpringBoneSet.h"
#include "tests/game/stage/StageTestSupport.h"

namespace game {
namespace {

using namespace stage_test;
using engine::Vector3Int;

// The shipped soft bush (three spring bones, the default winds: 0.03 along x, -0.03 along
// y) standing on cell (4, 1) of the stage's rail grid.
class SetSoftObjectTest : public testing::Test {
 protected:
  SetSoftObjectTest() { world.Build(); }

  SetSoftObject& Bush(const std::string& fields = "{}") {
    engine::GameObject* object = world.Instance("SoftBush", kAt, "SetSoftObject", fields);
    SetSoftObject* bush = object ? object->GetComponent<SetSoftObject>() : nullptr;
    EXPECT_NE(bush, nullptr);
    return *bush;
  }

  static constexpr Vector3 kAt{4.5f, 0.0f, 1.4f};
  StageWorld world;
};

TEST_F(SetSoftObjectTest, FindsTheRailCellUnderIt) {
  SetSoftObject& bush = Bush();
  world.stage.Step();
  EXPECT_EQ(bush.GetRailTilemap(), world.stage.rail);
  EXPECT_EQ(bush.LocalLocation(), (Vector3Int{4, 1, 0}));
}

// The own wind along x: slowly to 0.8 of its base in the first three seconds, quickly to
// -0.8 of it until five, back to the base until six, then the cycle starts again.
TEST_F(SetSoftObjectTest, SwingsItsOwnWindInASixSecondCycle) {
  SetSoftObject& bush = Bush();
  struct Point {
    int frame;  // frames since the bush was placed
    float windX;
  };
  const std::vector<Point> points = {
      {1, 0.028f},                   // by 0.002 a frame
      {3, 0.024f},                   // at 0.8 of 0.03
      {85, 0.024f},                  // 2.83 s
      {95, -0.024f},                 // 3.17 s: by 0.05 a frame, there at once
      {145, -0.024f}, {155, 0.03f},  // 5.17 s: back to the base
      {178, 0.03f},                  // 5.93 s
  };
  int frame = 0;
  for (const Point& point : points) {
    world.stage.Step(point.frame - frame);
    frame = point.frame;
    EXPECT_NEAR(bush.GetWindForceX(), point.windX, 1e-5f) << "frame " << frame;
  }
  // At six seconds the cycle begins again, slowly down from the base.
  int more = 0;
  while (bush.GetWindForceX() > 0.0299f && more < 5) {
    world.stage.Step();
    ++more;
  }
  EXPECT_NEAR(bush.GetWindForceX(), 0.028f, 1e-5f);
  EXPECT_LT(bush.Timer(), 0.1f);
  world.stage.Step(20);
  EXPECT_NEAR(bush.GetWindForceX(), 0.024f, 1e-5f);
}

TEST_F(SetSoftObjectTest, WithoutMoreDynamicItsOwnWindStays) {
  SetSoftObject& bush = Bush(R"({"moreDynamic": false, "WindForceX": 0.05})");
  world.stage.Step(120);
  EXPECT_FLOAT_EQ(bush.GetWindForceX(), 0.05f);
  EXPECT_FLOAT_EQ(bush.Timer(), 0.0f);
}

// Winds left on the rail grid by passing cars, at cell offsets from the bush's cell.
struct RailWindCase {
  std::string name;
  std::vector<std::pair<Vector3Int, float>> winds;
  Vector3Int strongest;  // the cell whose wind is taken; unused when `none`
  bool none;
};

void PrintTo(const RailWindCase& c, std::ostream* os) { *os << c.name; }

class SetSoftObjectRailWindTest : public SetSoftObjectTest,
                                  public testing::WithParamInterface<RailWindCase> {};

TEST_P(SetSoftObjectRailWindTest, TakesTheStrongestWindOfItsCellAndTheEightAround) {
  SetSoftObject& bush = Bush();
  world.stage.Step();
  RailTilemap& rail = *world.stage.rail;
  const Vector3Int cell = bush.LocalLocation();
  for (const auto& [offset, x] : GetParam().winds) {
    const Vector3Int at = cell + offset;
    rail.SetWind(rail_test::Rail(at.x, at.y), {x, 0.0f, 0.3f});
  }
  world.stage.Step();
  // The grid lets its winds die down every frame; what counts is their value now.
  const float expected = GetParam().none ? 0.0f : rail.GetWind(cell + GetParam().strongest).x;
  EXPECT_FLOAT_EQ(bush.RailForceX(), expected);
  if (!GetParam().none) {
    EXPECT_NE(expected, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Winds, SetSoftObjectRailWindTest,
    testing::Values(
        RailWindCase{"NoWind", {}, {}, true},
        RailWindCase{
            "StrongerNegativeWins", {{{1, 1, 0}, -0.5f}, {{-1, 0, 0}, 0.3f}}, {1, 1, 0}, false},
        RailWindCase{"OwnCell", {{{0, 0, 0}, 0.2f}, {{0, -1, 0}, -0.1f}}, {0, 0, 0}, false},
        // Equal strength: the first in the table (right before left) wins, sign and all.
        RailWindCase{"FirstOfEquals", {{{-1, 0, 0}, -0.4f}, {{1, 0, 0}, 0.4f}}, {1, 0, 0}, false},
        RailWindCase{"TwoCellsAwayIsTooFar", {{{2, 0, 0}, -0.9f}, {{0, 2, 0}, 0.9f}}, {}, true}),
    [](const testing::TestParamInfo<RailWindCase>& info) { return info.param.name; });

// Every bone gets the noise-scaled wind, the rail's wind along x working against its own.
TEST_F(SetSoftObjectTest, PushesEveryBoneWithTheNoisyWindAndTheBonesSway) {
  SetSoftObject& bush = Bush(R"({"moreDynamic": false})");
  world.stage.Step();
  RailTilemap& rail = *world.stage.rail;
  rail.SetWind(kAt, {-0.5f, 0.0f, 0.0f});
  world.stage.Step();
  auto* springs = bush.GetComponent<engine::SpringBoneSet>();
  ASSERT_NE(springs, nullptr);
  ASSERT_EQ(springs->Bones().size(), 3u);

  const float time = static_cast<float>(world.stage.world.GetTime().time);
  const float s = engine::PerlinNoise::Noise(time * 3.0f, 0.0f) * 0.01f;
  ASSERT_GT(s, 0.0f);
  const Vector3 expected{s * (bush.RailForceX() - 0.03f) * 3.0f, s * -0.03f * 3.0f, 0.0f};
  for (const engine::SpringBone& bone : springs->Bones()) {
    ExpectNear(bone.externalForce, expected, 1e-7f);
  }
  EXPECT_LT(expected.x, 0.0f);
  world.stage.Step(5);
  for (const engine::SpringBone& bone : springs->Bones()) {
    EXPECT_LT(bone.sway.x, 0.0f);
    EXPECT_LT(bone.sway.y, 0.0f);
  }
}

// With no rail grid in the scene only its own wind blows.
TEST(SetSoftObjectAloneTest, WithoutARailGridUsesItsOwnWindOnly) {
  engine::World world;
  auto& object = world.CreateGameObject("Bush");
  auto& springs = object.AddComponent<engine::SpringBoneSet>();
  springs.AddBone();
  auto& bush = object.AddComponent<SetSoftObject>();
  for (int i = 0; i < 10; ++i) world.Step();
  EXPECT_EQ(bush.GetRailTilemap(), nullptr);
  EXPECT_FLOAT_EQ(bush.RailForceX(), 0.0f);
  const Vector3 force = springs.Bones().front().externalForce;
  EXPECT_LT(force.x, 0.0f);  // against its own wind along x
  EXPECT_LT(force.y, 0.0f);
  EXPECT_FLOAT_EQ(force.z, 0.0f);
}

}  // namespace
}  // namespace game

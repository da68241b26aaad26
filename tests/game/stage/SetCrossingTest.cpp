#include "game/stage/SetCrossing.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "game/foundation/LayerName.h"
#include "tests/game/stage/StageTestSupport.h"

namespace game {
namespace {

using namespace stage_test;

constexpr float kLeftX = -0.26f;
constexpr float kRightX = 0.27f;

// The shipped crossing at (5, 0, 4): a trigger box of 1 around it, the gate bar "Poll"
// lowered to -90 degrees in the scene and the lamp "Ramp".
class SetCrossingTest : public testing::Test {
 protected:
  SetCrossingTest() {
    world.Build();
    crossingObject = world.Instance("Crossing", kAt);
    EXPECT_NE(crossingObject, nullptr);
    crossing = crossingObject->GetComponent<SetCrossing>();
    gate = &crossingObject->GetTransform().Find("Poll")->GetGameObject();
    lamp = &crossingObject->GetTransform().Find("Ramp")->GetGameObject();
  }

  float LampX() const { return lamp->GetTransform().LocalPosition().x; }
  // How far the gate bar is turned from the given pose, in degrees.
  float GateFrom(engine::Vector3 euler) const {
    return engine::Quaternion::Angle(gate->GetTransform().LocalRotation(),
                                     engine::Quaternion::Euler(euler));
  }
  // A box on `layer` that a train would carry, parked far from the crossing.
  engine::GameObject& Carrier(int layer) {
    return world.Box({1.0f, 0.0f, 4.0f}, layer, {0.6f, 0.6f, 0.6f});
  }
  void MoveTo(engine::GameObject& object, Vector3 at) { object.GetTransform().SetPosition(at); }

  static constexpr Vector3 kAt{5.0f, 0.0f, 4.0f};
  StageWorld world;
  engine::GameObject* crossingObject = nullptr;
  SetCrossing* crossing = nullptr;
  engine::GameObject* gate = nullptr;
  engine::GameObject* lamp = nullptr;
};

TEST_F(SetCrossingTest, BlinksTheLampAtOnceAndThenEverySevenTenthsOfASecond) {
  ASSERT_NE(crossing, nullptr);
  EXPECT_TRUE(crossing->IsBlinking());
  EXPECT_FLOAT_EQ(LampX(), kLeftX);
  EXPECT_FLOAT_EQ(lamp->GetTransform().LocalPosition().y, 1.366f);
  world.stage.Step(18);  // 0.6 s
  EXPECT_FLOAT_EQ(LampX(), kLeftX);
  world.stage.Step(6);  // 0.8 s
  EXPECT_FLOAT_EQ(LampX(), kRightX);
  world.stage.Step(21);  // 1.5 s
  EXPECT_FLOAT_EQ(LampX(), kLeftX);
  world.stage.Step(21);  // 2.2 s
  EXPECT_FLOAT_EQ(LampX(), kRightX);
  EXPECT_LT(GateFrom({0.0f, 0.0f, -90.0f}), 0.01f);
}

TEST_F(SetCrossingTest, AWallEnteringRaisesTheGateAndStillsTheLampUntilItLeaves) {
  engine::GameObject& wall = Carrier(LayerName::Wall);
  MoveTo(wall, kAt);
  world.stage.Step();
  EXPECT_FALSE(crossing->IsBlinking());
  EXPECT_FLOAT_EQ(LampX(), kRightX);
  world.stage.Step(10);
  EXPECT_GT(GateFrom({0.0f, 0.0f, 0.0f}), 1.0f);  // on its way up over a second
  EXPECT_LT(GateFrom({0.0f, 0.0f, 0.0f}), 60.0f);
  world.stage.Step(60);
  EXPECT_LT(GateFrom({0.0f, 0.0f, 0.0f}), 0.01f);
  EXPECT_FLOAT_EQ(LampX(), kRightX);  // two seconds without a blink

  MoveTo(wall, {1.0f, 0.0f, 4.0f});
  world.stage.Step();
  EXPECT_TRUE(crossing->IsBlinking());
  EXPECT_FLOAT_EQ(LampX(), kLeftX);  // the restarted blink fires at once
  world.stage.Step(31);
  EXPECT_LT(GateFrom({0.0f, 0.0f, -90.0f}), 0.01f);
  EXPECT_FLOAT_EQ(LampX(), kRightX);  // and goes on blinking (0.7 s after the restart)
}

TEST_F(SetCrossingTest, IgnoresTrainsAndOtherLayers) {
  for (int layer : {LayerName::Train, LayerName::Car, LayerName::Set, LayerName::Default}) {
    MoveTo(Carrier(layer), kAt);
  }
  world.stage.Step(24);
  EXPECT_TRUE(crossing->IsBlinking());
  EXPECT_EQ(crossing->Occupants(), 0);
  EXPECT_FLOAT_EQ(LampX(), kRightX);  // blinked on as usual
  EXPECT_LT(GateFrom({0.0f, 0.0f, -90.0f}), 0.01f);
}

// A train carrying several wall boxes keeps the gate up until the last one has gone.
TEST_F(SetCrossingTest, StaysOpenUntilTheLastWallHasLeft) {
  engine::GameObject& first = Carrier(LayerName::Wall);
  engine::GameObject& second = Carrier(LayerName::Wall);
  MoveTo(first, kAt);
  world.stage.Step();
  MoveTo(second, kAt + Vector3(0.3f, 0.0f, 0.0f));
  world.stage.Step(40);
  EXPECT_EQ(crossing->Occupants(), 2);
  MoveTo(first, {1.0f, 0.0f, 4.0f});
  world.stage.Step(40);
  EXPECT_FALSE(crossing->IsBlinking());
  EXPECT_LT(GateFrom({0.0f, 0.0f, 0.0f}), 0.01f);
  MoveTo(second, {1.0f, 0.0f, 4.0f});
  world.stage.Step(40);
  EXPECT_TRUE(crossing->IsBlinking());
  EXPECT_LT(GateFrom({0.0f, 0.0f, -90.0f}), 0.01f);
}

TEST_F(SetCrossingTest, AWallDestroyedInsideCountsAsLeaving) {
  engine::GameObject& wall = Carrier(LayerName::Wall);
  MoveTo(wall, kAt);
  world.stage.Step();
  ASSERT_FALSE(crossing->IsBlinking());
  world.stage.world.Destroy(wall);
  world.stage.Step(2);
  EXPECT_TRUE(crossing->IsBlinking());
  EXPECT_EQ(crossing->Occupants(), 0);
}

}  // namespace
}  // namespace game

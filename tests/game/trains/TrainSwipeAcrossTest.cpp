// A finger that takes a lone car and swipes across its rail instead of along it, through
// the player controller: a straight on row 2, the car on x = 4, the finger going up the
// screen (along world z) at 0.25 a frame, on the car's own line or a little to one side,
// and lifting while still moving.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "game/trains/Train.h"
#include "game/trains/TrainCoastingState.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using engine::Vector3;
using train_test::Rail;

struct SwipeCase {
  std::string name;
  float side;   // how far along the rail from the car's centre the finger crosses it
  float slant;  // the finger's movement along the rail per frame, besides its 0.25 across
};

std::ostream& operator<<(std::ostream& out, const SwipeCase& c) { return out << c.name; }

class TrainSwipeAcrossTest : public train_test::StraightStageTest<SwipeCase> {
 protected:
  TrainSwipeAcrossTest() : StraightStageTest(2) {}
};

TEST_P(TrainSwipeAcrossTest, TheCarMovesOnlyByTheFingersMovementAlongTheRail) {
  const SwipeCase& c = GetParam();
  Train& car = stage.AddCar(Rail(4, 2));
  stage.Step();
  const Vector3 start = car.GetTransform().Position();
  Vector3 finger = start + Vector3{c.side, 0.0f, -0.3f};
  stage.Touches().Press(0, stage.ScreenOf(finger));
  stage.Step();
  constexpr int kFrames = 12;
  float previous = start.x;
  float along = 0.0f;
  for (int i = 0; i < kFrames; ++i) {
    finger += Vector3{c.slant, 0.0f, 0.25f};
    along += c.slant;
    stage.Touches().MoveTo(0, stage.ScreenOf(finger));
    stage.Step();
    const float x = car.GetTransform().Position().x;
    // Never to and fro: each step goes the way the finger goes along the rail, if at all,
    // and no farther than it.
    EXPECT_GE((x - previous) * (c.slant < 0.0f ? -1.0f : 1.0f), -1e-4f) << "frame " << i;
    EXPECT_LE(std::fabs(x - previous), std::fabs(c.slant) + 1e-4f) << "frame " << i;
    previous = x;
  }
  // The part along the rail it follows, at 0.64 of it as near a finger as ever.
  const float moved = previous - start.x;
  EXPECT_NEAR(moved, 0.64f * along, 0.64f * std::fabs(c.slant) * 2.0f + 1e-4f);
  // Let go while still moving, it rolls at most at the finger's pace along the rail, never
  // at its pace across it.
  stage.Touches().Release(0);
  stage.Step();
  const float flick = car.IsState<TrainCoastingState>()
                          ? car.GetStateMachine()->GetState<TrainCoastingState>()->Speed()
                          : 0.0f;
  EXPECT_LE(flick, std::fabs(c.slant) + 1e-4f);
  EXPECT_NEAR(car.GetTransform().Position().z, start.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Swipes, TrainSwipeAcrossTest,
                         testing::Values(SwipeCase{"StraightAcrossItsCentre", 0.0f, 0.0f},
                                         SwipeCase{"StraightAcrossJustRightOfIt", 0.04f, 0.0f},
                                         SwipeCase{"StraightAcrossJustLeftOfIt", -0.08f, 0.0f},
                                         SwipeCase{"SlantingRight", 0.0f, 0.02f},
                                         SwipeCase{"SlantingLeftFromItsRight", 0.1f, -0.03f},
                                         SwipeCase{"HalfAlongHalfAcross", 0.0f, 0.25f}),
                         [](const testing::TestParamInfo<SwipeCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace game

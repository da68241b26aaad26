/*
 * Drives a CharacterMotion through stepped frames with simulated keys, and reads the result in two
 * places: the object's Y angle and the Forward parameter of its animator. The axis builds up over
 * several frames while a key is held and runs down again after release, so the expected values
 * depend on how many steps have passed. Each key change therefore comes before the world.Step()
 * that is meant to see it.
 */
#include "game/scenery/CharacterMotion.h"

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Keyboard.h"
#include "engine/math/Quaternion.h"
#include "tests/game/scenery/SceneryTestSupport.h"

namespace game {
namespace {

constexpr const char* kWalker = R"({"parameters": [{"name": "Forward", "type": "float"}],
  "layers": [{"states": [{"name": "Idle", "default": true, "loop": true}]}]})";

class CharacterMotionTest : public ::testing::Test {
 protected:
  float Facing() const { return character.GetTransform().LocalEulerAngles().y; }
  float Forward() const { return animator.GetFloat("Forward"); }

  // The members below take references out of this world and out of each other, so the order of
  // declaration is the order of construction and must stay.
  engine::World world;
  engine::Keyboard& keys = world.Service<engine::Keyboard>();
  engine::GameObject& character = world.CreateGameObject("Character");
  engine::Animator& animator = test::AddAnimator(character, kWalker);
  CharacterMotion& motion = character.AddComponent<CharacterMotion>();
};

TEST_F(CharacterMotionTest, FacesTheWayTheAxisPointsAndTellsTheAnimatorHowFast) {
  world.Step();
  EXPECT_EQ(motion.animator.Get(), &animator);
  EXPECT_NEAR(Facing(), 0.0f, 1e-3f);
  EXPECT_EQ(Forward(), 0.0f);

  keys.SetKey(engine::KeyCode::LeftArrow, true);
  world.Step();
  EXPECT_NEAR(Facing(), 180.0f, 1e-3f);
  EXPECT_NEAR(Forward(), 0.1f, 1e-5f);
  // Each step adds 0.1 to the axis: 0.1 after the first, so four more give 0.5.
  for (int i = 0; i < 4; ++i) world.Step();
  EXPECT_NEAR(Forward(), 0.5f, 1e-5f);

  // Letting go: still gliding left (facing left) until the axis is back at rest.
  keys.SetKey(engine::KeyCode::LeftArrow, false);
  world.Step();
  EXPECT_NEAR(Facing(), 180.0f, 1e-3f);
  EXPECT_NEAR(Forward(), 0.4f, 1e-5f);
  // Four steps would bring 0.4 down to rest; ten leave room, so an exact zero can be expected.
  for (int i = 0; i < 10; ++i) world.Step();
  EXPECT_EQ(Forward(), 0.0f);
  EXPECT_NEAR(Facing(), 180.0f, 1e-3f) << "at rest it keeps facing the way it went";

  keys.SetKey(engine::KeyCode::D, true);
  world.Step();
  EXPECT_NEAR(Facing(), 0.0f, 1e-3f);
  EXPECT_NEAR(Forward(), 0.1f, 1e-5f);
}

TEST_F(CharacterMotionTest, TurningKeepsTheTiltAboutTheOtherAxes) {
  // A yaw of 90 is neither of the two facing directions, so the first step shows that a resting
  // axis turns nothing.
  character.GetTransform().SetLocalEulerAngles({10.0f, 90.0f, 5.0f});
  world.Step();
  EXPECT_LT(engine::Quaternion::Angle(character.GetTransform().LocalRotation(),
                                      engine::Quaternion::Euler(10.0f, 90.0f, 5.0f)),
            0.01f);
  keys.SetKey(engine::KeyCode::A, true);
  world.Step();
  EXPECT_LT(engine::Quaternion::Angle(character.GetTransform().LocalRotation(),
                                      engine::Quaternion::Euler(10.0f, 180.0f, 5.0f)),
            0.01f);
}

TEST_F(CharacterMotionTest, WithoutAnAnimatorItStillTurns) {
  engine::GameObject& plain = world.CreateGameObject("Plain");
  plain.AddComponent<CharacterMotion>();
  keys.SetKey(engine::KeyCode::RightArrow, true);
  // Starts facing left, so an angle of 0 can only come from the turn.
  plain.GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
  world.Step();
  EXPECT_NEAR(plain.GetTransform().LocalEulerAngles().y, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace game

/*
 * Checks how Keyboard turns held keys into the "Horizontal" axis, both raw and smoothed. SetKey
 * may be called at any time between frames, but the axes take the change in only at the next
 * world.Step(), whereas IsDown shows a release at once. The smoothed value then moves towards the
 * raw direction frame by frame.
 */
#include "engine/input/Keyboard.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  // Headless frames last 1/30 s: the axis moves 0.1 per frame.
  float AxisAfterFrames(int frames) {
    // Frames add up across calls: with a key held, 1, then 4, then 5 frames bring the axis to 0.1,
    // 0.5 and 1.0.
    for (int i = 0; i < frames; ++i) world.Step();
    return keys.GetAxis("Horizontal");
  }

  World world;
  // Must come after world, since members are initialised in declaration order and the service is
  // obtained from it.
  Keyboard& keys = world.Service<Keyboard>();
};

struct HeldKeys {
  const char* name;
  std::vector<KeyCode> down;
  float raw;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const HeldKeys& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second Test base.
class KeyboardRawTest : public KeyboardTest, public ::testing::WithParamInterface<HeldKeys> {};

TEST_P(KeyboardRawTest, TheRawAxisIsTheDirectionOfTheKeysHeld) {
  for (KeyCode key : GetParam().down) keys.SetKey(key, true);
  EXPECT_EQ(keys.GetAxisRaw("Horizontal"), 0.0f) << "read only from the next frame on";
  world.Step();
  // Opposite keys cancel to 0, and two keys for the same side still give -1, not -2.
  EXPECT_EQ(keys.GetAxisRaw("Horizontal"), GetParam().raw);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardRawTest,
    ::testing::Values(HeldKeys{"None", {}, 0.0f},
                      HeldKeys{"LeftArrow", {KeyCode::LeftArrow}, -1.0f},
                      HeldKeys{"A", {KeyCode::A}, -1.0f},
                      HeldKeys{"RightArrow", {KeyCode::RightArrow}, 1.0f},
                      HeldKeys{"D", {KeyCode::D}, 1.0f},
                      HeldKeys{"LeftAndRight", {KeyCode::LeftArrow, KeyCode::RightArrow}, 0.0f},
                      HeldKeys{"AAndD", {KeyCode::A, KeyCode::D}, 0.0f},
                      HeldKeys{"BothLeftKeys", {KeyCode::A, KeyCode::LeftArrow}, -1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, TheAxisRisesToFullAndFallsBackAtThreeUnitsPerSecond) {
  keys.SetKey(KeyCode::RightArrow, true);
  EXPECT_NEAR(AxisAfterFrames(1), 0.1f, 1e-5f);
  EXPECT_NEAR(AxisAfterFrames(4), 0.5f, 1e-5f);
  EXPECT_NEAR(AxisAfterFrames(5), 1.0f, 1e-5f);
  // Without the limit, three more frames would reach 1.3.
  EXPECT_EQ(AxisAfterFrames(3), 1.0f) << "never past full";
  keys.SetKey(KeyCode::RightArrow, false);
  EXPECT_NEAR(AxisAfterFrames(2), 0.8f, 1e-5f);
  // Eight frames bring 0.8 down to 0; the other twelve must not carry it below.
  EXPECT_EQ(AxisAfterFrames(20), 0.0f) << "never past rest";
  EXPECT_EQ(keys.GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(KeyboardTest, ReversingStartsFromRest) {
  keys.SetKey(KeyCode::D, true);
  EXPECT_NEAR(AxisAfterFrames(5), 0.5f, 1e-5f);
  keys.SetKey(KeyCode::D, false);
  keys.SetKey(KeyCode::A, true);
  // The change of direction drops the 0.5 to zero before the step of 0.1, giving -0.1 and not 0.4.
  EXPECT_NEAR(AxisAfterFrames(1), -0.1f, 1e-5f);
  EXPECT_NEAR(AxisAfterFrames(9), -1.0f, 1e-5f);
}

TEST_F(KeyboardTest, AKeyTappedBetweenTwoFramesCountsForOneFrame) {
  keys.SetKey(KeyCode::LeftArrow, true);
  keys.SetKey(KeyCode::LeftArrow, false);
  EXPECT_FALSE(keys.IsDown(KeyCode::LeftArrow));
  world.Step();
  // The key is already up, but the press is remembered until one frame has seen it, so a quick tap
  // is not lost.
  EXPECT_EQ(keys.GetAxisRaw("Horizontal"), -1.0f);
  EXPECT_NEAR(keys.GetAxis("Horizontal"), -0.1f, 1e-5f);
  world.Step();
  EXPECT_EQ(keys.GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_EQ(keys.GetAxis("Horizontal"), 0.0f);
}

TEST_F(KeyboardTest, ReleaseAllLiftsEveryKey) {
  keys.SetKey(KeyCode::RightArrow, true);
  keys.SetKey(KeyCode::D, true);
  world.Step();
  keys.ReleaseAll();
  EXPECT_FALSE(keys.IsDown(KeyCode::RightArrow));
  EXPECT_FALSE(keys.IsDown(KeyCode::D));
  world.Step();
  EXPECT_EQ(keys.GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(KeyboardTest, AnUnknownAxisReadsZeroAndIsLoggedOnce) {
  ScopedLogCapture log;
  keys.SetKey(KeyCode::RightArrow, true);
  world.Step();
  EXPECT_EQ(keys.GetAxis("Vertical"), 0.0f);
  EXPECT_EQ(keys.GetAxisRaw("Vertical"), 0.0f);
  EXPECT_EQ(keys.GetAxis("horizontal"), 0.0f);
  // Three reads fail but only two names are unknown: both kinds of read share the record for
  // "Vertical", and "horizontal" counts as another name because case matters.
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Contains("\"Vertical\""));
  EXPECT_GT(keys.GetAxis("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace engine

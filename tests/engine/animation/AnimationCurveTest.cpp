#include "engine/animation/AnimationCurve.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(AnimationCurveTest, InterpolatesLinearlyAndHoldsItsEnds) {
  const AnimationCurve curve({{0.1f, 1}, {0.3f, 3}, {0.3f, 10}, {0.5f, 0}});
  struct Case {
    float time;
    float value;
  };
  const Case cases[] = {
      {-1.0f, 1},                 // before the first key: its value
      {0.1f, 1},                  // on a key
      {0.2f, 2},                  // half way
      {0.25f, 2.5f}, {0.3f, 10},  // two keys at one time: a step, the later one wins from there on
      {0.4f, 5},     {0.5f, 0},  {9.0f, 0},  // after the last key
  };
  for (const Case& c : cases) EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-5f) << c.time;
}

TEST(AnimationCurveTest, OneKeyIsAConstantAndNoKeysIsZero) {
  EXPECT_FLOAT_EQ(AnimationCurve({{0.2f, 4}}).Evaluate(0.0f), 4.0f);
  EXPECT_FLOAT_EQ(AnimationCurve({{0.2f, 4}}).Evaluate(7.0f), 4.0f);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
}

}  // namespace
}  // namespace engine

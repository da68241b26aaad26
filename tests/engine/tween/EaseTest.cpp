/*
 * Checks the easing curves in three ways. A table of hand-worked points pins single values, loops
 * over the curve list check the ends and the names, and a table of In, Out and InOut trios checks
 * how the members of a family relate. The table catches a wrong formula at a given point, while
 * the relations catch a variant that drifts from its siblings at points the table doesn't hold.
 * The last tests pin the default curve and the lookup between curve and name.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <string>

#include "support/CaseName.h"
namespace engine {
namespace {

// Kept by hand: Linear plus the In, Out and InOut variants of eight families, 25 in all. The
// looping tests see only what is listed here, so a new curve needs an entry to be covered.
constexpr Ease kAll[] = {
    Ease::Linear,     Ease::InSine,    Ease::OutSine,    Ease::InOutSine, Ease::InQuad,
    Ease::OutQuad,    Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,  Ease::InOutCubic,
    Ease::InQuart,    Ease::OutQuart,  Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,
    Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,    Ease::InOutExpo, Ease::InCirc,
    Ease::OutCirc,    Ease::InOutCirc, Ease::InBack,     Ease::OutBack,   Ease::InOutBack,
};

struct EaseCase {
  Ease ease;
  float t;
  // Passed in each case, though only the Back rows use a value other than the default.
  float overshoot;
  float expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EaseCase. The overshoot is printed when it isn't the default, which keeps the two OutBack cases
// at 0.5 apart.
void PrintTo(const EaseCase& c, std::ostream* os) {
  *os << EaseName(c.ease) << " at " << c.t;
  if (c.overshoot != kDefaultOvershoot) *os << " overshoot " << c.overshoot;
}

class EaseValueTest : public testing::TestWithParam<EaseCase> {};

TEST_P(EaseValueTest, MatchesTheClosedForm) {
  const EaseCase& c = GetParam();
  // OutBack at 0.5 with overshoot 1.3 is 1 + 2.3 * (-0.125) + 1.3 * 0.25 = 1.0375. The InOutBack
  // rows expect the overshoot to be scaled by 1.525 first: 1.3 becomes 1.9825, and at 0.25 the
  // result is half of 0.125 * 2.9825 - 0.25 * 1.9825, or -0.06140625.
  EXPECT_NEAR(EaseValue(c.ease, c.t, c.overshoot), c.expected, 1e-5f);
}

// Worked out by hand from the curves' formulas.
INSTANTIATE_TEST_SUITE_P(
    KnownPoints, EaseValueTest,
    testing::Values(EaseCase{Ease::Linear, 0.3f, kDefaultOvershoot, 0.3f},
                    EaseCase{Ease::InSine, 0.5f, kDefaultOvershoot, 0.29289322f},
                    EaseCase{Ease::OutSine, 0.5f, kDefaultOvershoot, 0.70710678f},
                    EaseCase{Ease::InOutSine, 0.25f, kDefaultOvershoot, 0.14644661f},
                    EaseCase{Ease::InQuad, 0.5f, kDefaultOvershoot, 0.25f},
                    EaseCase{Ease::OutQuad, 0.5f, kDefaultOvershoot, 0.75f},
                    EaseCase{Ease::InOutQuad, 0.25f, kDefaultOvershoot, 0.125f},
                    EaseCase{Ease::InOutQuad, 0.75f, kDefaultOvershoot, 0.875f},
                    EaseCase{Ease::InCubic, 0.5f, kDefaultOvershoot, 0.125f},
                    EaseCase{Ease::OutCubic, 0.5f, kDefaultOvershoot, 0.875f},
                    EaseCase{Ease::InOutCubic, 0.25f, kDefaultOvershoot, 0.0625f},
                    EaseCase{Ease::InQuart, 0.5f, kDefaultOvershoot, 0.0625f},
                    EaseCase{Ease::InQuart, 0.8f, kDefaultOvershoot, 0.4096f},
                    EaseCase{Ease::OutQuart, 0.5f, kDefaultOvershoot, 0.9375f},
                    EaseCase{Ease::InOutQuart, 0.25f, kDefaultOvershoot, 0.03125f},
                    EaseCase{Ease::InQuint, 0.5f, kDefaultOvershoot, 0.03125f},
                    EaseCase{Ease::OutQuint, 0.5f, kDefaultOvershoot, 0.96875f},
                    EaseCase{Ease::InOutQuint, 0.75f, kDefaultOvershoot, 0.984375f},
                    EaseCase{Ease::InExpo, 0.5f, kDefaultOvershoot, 0.03125f},
                    EaseCase{Ease::OutExpo, 0.5f, kDefaultOvershoot, 0.96875f},
                    EaseCase{Ease::InOutExpo, 0.25f, kDefaultOvershoot, 0.015625f},
                    EaseCase{Ease::InCirc, 0.6f, kDefaultOvershoot, 0.2f},
                    EaseCase{Ease::InCirc, 0.5f, kDefaultOvershoot, 0.13397460f},
                    EaseCase{Ease::OutCirc, 0.4f, kDefaultOvershoot, 0.8f},
                    EaseCase{Ease::OutCirc, 0.5f, kDefaultOvershoot, 0.86602540f},
                    EaseCase{Ease::InOutCirc, 0.25f, kDefaultOvershoot, 0.06698730f},
                    EaseCase{Ease::InBack, 0.5f, kDefaultOvershoot, -0.0876975f},
                    EaseCase{Ease::OutBack, 0.5f, kDefaultOvershoot, 1.0876975f},
                    EaseCase{Ease::OutBack, 0.5f, 1.3f, 1.0375f},
                    EaseCase{Ease::OutBack, 0.8f, 1.3f, 1.0336f},
                    EaseCase{Ease::InOutBack, 0.25f, 1.3f, -0.06140625f},
                    EaseCase{Ease::InOutBack, 0.5f, 1.3f, 0.5f},
                    EaseCase{Ease::InOutBack, 0.75f, 1.3f, 1.06140625f}),
    ::test::ByPrinted);

// The tolerance is tight enough to need a special case at the ends of the Expo curves: the plain
// 2^(10(t - 1)) would give about 0.001 at 0, not 0. The Back curves leave the 0 to 1 range on the
// way but must still end on it.
TEST(EaseTest, EveryCurveRunsFromZeroToOneAndClampsItsInput) {
  for (Ease ease : kAll) {
    SCOPED_TRACE(std::string(EaseName(ease)));
    EXPECT_NEAR(EaseValue(ease, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(EaseValue(ease, 1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(EaseValue(ease, -0.5f), 0.0f, 1e-6f);
    EXPECT_NEAR(EaseValue(ease, 1.5f), 1.0f, 1e-6f);
  }
}

TEST(EaseTest, OutIsInMirroredAndInOutIsPointSymmetric) {
  // The loop picks the columns by index, so each row has to keep the order In, Out, InOut. Linear
  // has no such trio and is left out.
  const Ease families[][3] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine},
      {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
      {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
      {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
      {Ease::InBack, Ease::OutBack, Ease::InOutBack},
  };
  for (const auto& f : families) {
    SCOPED_TRACE(std::string(EaseName(f[0])));
    for (float t : {0.1f, 0.3f, 0.45f, 0.7f, 0.9f}) {
      // For Quad at 0.3, Out is 0.51 and In at 0.7 is 0.49, which add up to 1. InOut gives 0.18 at
      // 0.3 and 0.82 at 0.7, again 1 together.
      EXPECT_NEAR(EaseValue(f[1], t), 1.0f - EaseValue(f[0], 1.0f - t), 1e-5f) << t;
      EXPECT_NEAR(EaseValue(f[2], t) + EaseValue(f[2], 1.0f - t), 1.0f, 1e-5f) << t;
    }
  }
}

TEST(EaseTest, TheDefaultEaseIsQuadraticOut) {
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  EXPECT_FLOAT_EQ(EaseValue(kDefaultEase, 0.5f), 0.75f);
}

TEST(EaseTest, NamesAreExactlyTheEnumeratorNames) {
  for (Ease ease : kAll) {
    EXPECT_EQ(EaseFromName(EaseName(ease)), ease) << EaseName(ease);
  }
  EXPECT_EQ(EaseName(Ease::InOutBack), "InOutBack");
  EXPECT_EQ(EaseFromName("OutCirc"), Ease::OutCirc);
  // The lookup is exact: another case, a trailing space or an empty name gives nullopt rather than
  // a nearby match or a default.
  EXPECT_EQ(EaseFromName("outcirc"), std::nullopt);
  EXPECT_EQ(EaseFromName("OutCirc "), std::nullopt);
  EXPECT_EQ(EaseFromName(""), std::nullopt);
}

}  // namespace
}  // namespace engine

/*
 * Checks how touches and the mouse are mapped to finger numbers from 0 to 3. A press claims a
 * number for its owner, Find looks it up, and a release hands back the number it frees. A touch is
 * identified by device and finger id together, and a call that has no number to give returns
 * nullopt.
 */
#include "app/desktop/FingerSlots.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(FingerSlotsTest, TouchesTakeTheLowestFreeNumber) {
  FingerSlots slots;
  EXPECT_EQ(slots.Press(FingerOwner::Touch(1, 900)), 0);
  EXPECT_EQ(slots.Press(FingerOwner::Touch(1, 17)), 1);
  EXPECT_EQ(slots.Press(FingerOwner::Touch(2, 900)), 2);  // same finger id, other device
  EXPECT_EQ(slots.Release(FingerOwner::Touch(1, 900)), 0);
  EXPECT_EQ(slots.Press(FingerOwner::Touch(1, 5)), 0);  // the freed number comes back
  EXPECT_EQ(slots.Find(FingerOwner::Touch(1, 17)), 1);  // others keep theirs
}

TEST(FingerSlotsTest, AFifthFingerAndARepeatedPressAreIgnored) {
  FingerSlots slots;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(slots.Press(FingerOwner::Touch(1, i * 10)), i);
  EXPECT_EQ(slots.Press(FingerOwner::Touch(1, 99)), std::nullopt);
  EXPECT_EQ(slots.Find(FingerOwner::Touch(1, 99)), std::nullopt);
  // Finger 20 already holds number 2 and is not given a second one.
  EXPECT_EQ(slots.Press(FingerOwner::Touch(1, 20)), std::nullopt);
  EXPECT_EQ(slots.Release(FingerOwner::Touch(1, 99)), std::nullopt);
}

TEST(FingerSlotsTest, TheMouseIsFingerZeroOrNothing) {
  FingerSlots slots;
  EXPECT_EQ(slots.Press(FingerOwner::Mouse()), 0);
  EXPECT_EQ(slots.Press(FingerOwner::Touch(1, 1)), 1);
  EXPECT_EQ(slots.Release(FingerOwner::Mouse()), 0);

  FingerSlots touchFirst;
  touchFirst.Press(FingerOwner::Touch(1, 1));
  // Numbers 1 to 3 are free here, yet the mouse takes none of them.
  EXPECT_EQ(touchFirst.Press(FingerOwner::Mouse()), std::nullopt);
}

TEST(FingerSlotsTest, ReleaseAllFreesEveryHeldNumber) {
  FingerSlots slots;
  slots.Press(FingerOwner::Mouse());
  slots.Press(FingerOwner::Touch(3, 4));
  slots.Press(FingerOwner::Touch(3, 5));
  slots.Release(FingerOwner::Touch(3, 4));
  // The earlier release left a gap at 1, so just 0 and 2 are reported, in ascending order.
  EXPECT_EQ(slots.ReleaseAll(), (std::vector<int>{0, 2}));
  EXPECT_TRUE(slots.ReleaseAll().empty());
  EXPECT_EQ(slots.Press(FingerOwner::Touch(3, 5)), 0);
}

}  // namespace
}  // namespace app

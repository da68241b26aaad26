/*
 * Checks how a panel is anchored, scaled and sized to the screen's safe area. Both suites build a
 * pixel canvas, put a panel with zero sizeDelta on it, add the adjuster while the panel is
 * inactive and then activate it. The first suite sets a safe area by hand on a 2280 by 1080
 * canvas. The second sets none and varies the window size against a fixed display size.
 */
#include "game/ui/SafeAreaAdjuster.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace game {
namespace {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

struct SafeAreaCase {
  const char* name;
  // In pixels as x, y, width, height: {80, 0, 2120, 1080} spans x from 80 to 2200 on the 2280 wide
  // canvas.
  Rect safeArea;
  bool isAutoScale;
  Vector2 anchorMin;
  Vector2 anchorMax;
  // The expected height rate, safe area height over canvas height. It is also the expected x and y
  // scale, but only when isAutoScale is set.
  float scale;
  Vector2 sizeDelta;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SafeAreaCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SafeAreaCase& c, std::ostream* os) { *os << c.name; }

class SafeAreaAdjusterTest : public ::testing::TestWithParam<SafeAreaCase> {
 protected:
  engine::World world;
};

TEST_P(SafeAreaAdjusterTest, ThePanelCoversTheSafeAreaAndScalesToItsHeight) {
  const SafeAreaCase& c = GetParam();
  engine::Canvas& canvas = engine::test::MakePixelCanvas(world, 2280, 1080);
  // Set before the panel is activated, because the adjuster is expected to have read it by the
  // time activation returns.
  world.Service<engine::Screen>().SetSafeArea(c.safeArea);
  engine::test::RectPlacement full;
  full.sizeDelta = {0, 0};
  engine::RectTransform& panel = engine::test::MakeRect(canvas.GetGameObject(), "Panel", full);
  // Scene fields are set before the creation step.
  panel.GetGameObject().SetActive(false);
  SafeAreaAdjuster& adjuster = panel.GetGameObject().AddComponent<SafeAreaAdjuster>();
  adjuster.isAutoScale = c.isAutoScale;
  // No world step follows, so the checks below hold only if the adjuster does its work within this
  // call.
  panel.GetGameObject().SetActive(true);

  engine::test::ExpectNear(panel.AnchorMin(), c.anchorMin);
  engine::test::ExpectNear(panel.AnchorMax(), c.anchorMax);
  engine::test::ExpectNear(panel.GetTransform().LocalScale(),
                           c.isAutoScale ? Vector3{c.scale, c.scale, 1.0f} : Vector3::One());
  engine::test::ExpectNear(panel.SizeDelta(), c.sizeDelta);
  // Checked in both modes: without auto scale the half-height case still reports 0.5, although the
  // panel's own scale stays at one.
  EXPECT_FLOAT_EQ(adjuster.getHeightRate(), c.scale);
}

// The anchors are the safe area's edges as fractions of the canvas. For {0, 270, 2280, 540} the
// lower edge is 270 / 1080 = 0.25, the upper (270 + 540) / 1080 = 0.75, and the rate 540 / 1080 =
// 0.5. With auto scale the expected sizeDelta is half the safe area's size, 1140 by 270; without
// it, zero. At full height the rate is 1, so both modes expect the same result.
INSTANTIATE_TEST_SUITE_P(Screens, SafeAreaAdjusterTest,
                         ::testing::Values(SafeAreaCase{"NotchBesideFullHeight",
                                                        {80, 0, 2120, 1080},
                                                        false,
                                                        {80.0f / 2280.0f, 0.0f},
                                                        {2200.0f / 2280.0f, 1.0f},
                                                        1.0f,
                                                        {0, 0}},
                                           SafeAreaCase{"FullHeightAutoScaleKeepsItsSize",
                                                        {80, 0, 2120, 1080},
                                                        true,
                                                        {80.0f / 2280.0f, 0.0f},
                                                        {2200.0f / 2280.0f, 1.0f},
                                                        1.0f,
                                                        {0, 0}},
                                           SafeAreaCase{"HalfHeightAutoScaleHalvesAndWidens",
                                                        {0, 270, 2280, 540},
                                                        true,
                                                        {0.0f, 0.25f},
                                                        {1.0f, 0.75f},
                                                        0.5f,
                                                        {1140, 270}},
                                           SafeAreaCase{"HalfHeightWithoutAutoScaleOnlyAnchors",
                                                        {0, 270, 2280, 540},
                                                        false,
                                                        {0.0f, 0.25f},
                                                        {1.0f, 0.75f},
                                                        0.5f,
                                                        {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WindowCase {
  const char* name;
  int width;
  int height;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class SafeAreaInAWindowTest : public ::testing::TestWithParam<WindowCase> {
 protected:
  engine::World world;
};

// In a window the safe area is the window's own, whatever the monitor behind it measures:
// the panel covers the whole window and keeps its size.
TEST_P(SafeAreaInAWindowTest, ThePanelCoversTheWholeWindow) {
  const WindowCase& c = GetParam();
  engine::Canvas& canvas = engine::test::MakePixelCanvas(world, c.width, c.height);
  // Differs from most of the window sizes on purpose. An adjuster that measured against the
  // display would get 540 / 1080 = 0.5 for the 960 by 540 window instead of the expected 1.
  world.Service<engine::Screen>().SetDisplaySize(1920, 1080);
  engine::test::RectPlacement full;
  full.sizeDelta = {0, 0};
  engine::RectTransform& panel = engine::test::MakeRect(canvas.GetGameObject(), "Panel", full);
  panel.GetGameObject().SetActive(false);
  SafeAreaAdjuster& adjuster = panel.GetGameObject().AddComponent<SafeAreaAdjuster>();
  adjuster.isAutoScale = true;
  panel.GetGameObject().SetActive(true);

  engine::test::ExpectNear(panel.AnchorMin(), Vector2{0.0f, 0.0f});
  engine::test::ExpectNear(panel.AnchorMax(), Vector2{1.0f, 1.0f});
  EXPECT_FLOAT_EQ(adjuster.getHeightRate(), 1.0f);
  engine::test::ExpectNear(panel.GetTransform().LocalScale(), Vector3::One());
  const Rect r = panel.GetRect();
  EXPECT_FLOAT_EQ(r.width, static_cast<float>(c.width));
  EXPECT_FLOAT_EQ(r.height, static_cast<float>(c.height));
}

// The case as large as the monitor cannot tell window from display, and the widest one differs
// from it in width alone, so the other sizes are needed to test the height rate.
INSTANTIATE_TEST_SUITE_P(Windows, SafeAreaInAWindowTest,
                         ::testing::Values(WindowCase{"Small960x540", 960, 540},
                                           WindowCase{"Default1280x720", 1280, 720},
                                           WindowCase{"AsLargeAsTheMonitor1920x1080", 1920, 1080},
                                           WindowCase{"Square800x800", 800, 800},
                                           WindowCase{"WiderThanTheMonitor2560x1080", 2560, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game

/*
 * Exercises the screen service that belongs to a World: window size, safe area, display size, dpi
 * and sleep timeout. Each test builds a World first, because Screen::Get() resolves to the service
 * of the current world. Refused values leave the earlier setting in place, and a ScopedLogCapture
 * reads back the warnings. Sleep changes go to an installed ScreenSleep, or to the log when there
 * is none.
 */
#include "engine/platform/Screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

TEST(ScreenTest, DefaultsToALandscapeWindowWithTheWholeScreenSafe) {
  World world;
  Screen& screen = Screen::Get();
  EXPECT_EQ(&screen, &world.Service<Screen>());
  EXPECT_EQ(screen.Width(), 1280);
  EXPECT_EQ(screen.Height(), 720);
  EXPECT_EQ(screen.SafeArea(), (Rect{0, 0, 1280, 720}));
  EXPECT_EQ(screen.SleepTimeout(), Screen::SystemSetting);
  EXPECT_EQ(screen.DisplayWidth(), 1280);
  EXPECT_EQ(screen.DisplayHeight(), 720);
}

TEST(ScreenTest, FullSafeAreaFollowsTheSize) {
  World world;
  Screen& screen = Screen::Get();
  const int sizes[][2] = {{1920, 1080}, {2048, 1536}, {2400, 1080}, {1024, 768}};
  for (const auto& size : sizes) {
    screen.SetSize(size[0], size[1]);
    EXPECT_EQ(screen.Width(), size[0]);
    EXPECT_EQ(screen.Height(), size[1]);
    EXPECT_EQ(screen.SafeArea(),
              (Rect{0, 0, static_cast<float>(size[0]), static_cast<float>(size[1])}));
  }
}

TEST(ScreenTest, ReportedSafeAreaStaysWithinTheScreen) {
  World world;
  Screen& screen = Screen::Get();
  screen.SetSize(2280, 1080);
  screen.SetSafeArea(Rect{80, 0, 2120, 1080});  // a notch on the left
  EXPECT_EQ(screen.SafeArea(), (Rect{80, 0, 2120, 1080}));
  // After the window shrinks, the old area is cut back to the new screen.
  screen.SetSize(1280, 720);
  // The left inset of 80 stays. The right edge, 80 + 2120 = 2200, is cut to 1280, which leaves a
  // width of 1280 - 80 = 1200, and the height drops to 720.
  EXPECT_EQ(screen.SafeArea(), (Rect{80, 0, 1200, 720}));
  screen.ResetSafeArea();
  EXPECT_EQ(screen.SafeArea(), (Rect{0, 0, 1280, 720}));
}

TEST(ScreenTest, RefusesImpossibleValuesAndSaysSo) {
  World world;
  Screen& screen = Screen::Get();
  ScopedLogCapture log;
  screen.SetSize(0, 720);
  // One bad dimension refuses the whole call, so the valid 1920 is not taken either.
  screen.SetSize(1920, -1);
  EXPECT_EQ(screen.Width(), 1280);
  EXPECT_EQ(screen.Height(), 720);
  EXPECT_TRUE(log.Contains("Screen size 0 x 720 refused"));

  screen.SetSafeArea(Rect{0, 0, -5, 10});
  EXPECT_EQ(screen.SafeArea(), (Rect{0, 0, 1280, 720}));

  screen.SetSleepTimeout(Screen::NeverSleep);
  EXPECT_EQ(screen.SleepTimeout(), Screen::NeverSleep);
  // A refused timeout keeps NeverSleep rather than falling back to the system setting.
  screen.SetSleepTimeout(-7);
  EXPECT_EQ(screen.SleepTimeout(), Screen::NeverSleep);
  EXPECT_TRUE(log.Contains("Sleep timeout -7 refused"));
  screen.SetSleepTimeout(30);
  EXPECT_EQ(screen.SleepTimeout(), 30);
  screen.SetSleepTimeout(Screen::SystemSetting);
  EXPECT_EQ(screen.SleepTimeout(), Screen::SystemSetting);

  screen.SetDpi(0);
  EXPECT_FLOAT_EQ(screen.Dpi(), 96.0f);
  screen.SetDpi(326);
  EXPECT_FLOAT_EQ(screen.Dpi(), 326.0f);
}

TEST(ScreenTest, DisplaySizeCanDifferFromTheWindow) {
  World world;
  Screen& screen = Screen::Get();
  screen.SetDisplaySize(2560, 1440);
  // Set after the display size, to show that a window resize does not overwrite it.
  screen.SetSize(1280, 720);
  EXPECT_EQ(screen.DisplayWidth(), 2560);
  EXPECT_EQ(screen.DisplayHeight(), 1440);
}

TEST(ScreenTest, EachWorldHasItsOwnScreen) {
  World outer;
  Screen::Get().SetSize(1024, 768);
  {
    // The inner world becomes the current one with a default screen. Its destruction makes the
    // outer world current again, with its width of 1024 intact.
    World inner;
    EXPECT_EQ(Screen::Get().Width(), 1280);
  }
  EXPECT_EQ(Screen::Get().Width(), 1024);
}

// Keeps what the platform was told.
class RecordingSleep final : public ScreenSleep {
 public:
  // Holds a reference because the screen takes ownership of this object while the test reads the
  // list, which must outlive the calls to Apply.
  explicit RecordingSleep(std::vector<int>& told) : told_(told) {}
  void Apply(int timeout) override { told_.push_back(timeout); }

 private:
  std::vector<int>& told_;
};

TEST(ScreenTest, TheSleepControlIsToldEachChangeOnce) {
  World world;
  Screen& screen = Screen::Get();
  std::vector<int> told;
  screen.SetSleepControl(std::make_unique<RecordingSleep>(told));
  screen.SetSleepTimeout(Screen::NeverSleep);
  screen.SetSleepTimeout(Screen::NeverSleep);
  {
    ScopedLogCapture log;
    // Zero is refused, so it never reaches the control and adds no entry to the list.
    screen.SetSleepTimeout(0);
  }
  screen.SetSleepTimeout(Screen::SystemSetting);
  // Told the current setting when installed, then only the changes.
  EXPECT_EQ(told,
            (std::vector<int>{Screen::SystemSetting, Screen::NeverSleep, Screen::SystemSetting}));
}

TEST(ScreenTest, WithoutAPlatformControlTheSleepSettingIsLogged) {
  World world;
  Screen& screen = Screen::Get();
  ScopedLogCapture log;
  screen.SetSleepTimeout(Screen::NeverSleep);
  EXPECT_TRUE(log.Contains("Screen sleep: kept awake"));
  screen.SetSleepTimeout(Screen::SystemSetting);
  EXPECT_TRUE(log.Contains("Screen sleep: the device's own setting"));
}

}  // namespace
}  // namespace engine

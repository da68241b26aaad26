#pragma once

#include <memory>
#include <optional>

#include "engine/core/World.h"
#include "engine/math/Rect.h"
#include "engine/platform/ScreenSleep.h"

namespace engine {

// The device's screen as the game sees it: size in pixels, the safe area (the part not
// covered by notches and rounded corners), the sleep timeout and the pixel density. The
// desktop program keeps it up to date with the window; headless runs keep the defaults
// or set what a test needs.
class Screen final : public WorldService {
 public:
  // Sleep timeout values besides a positive number of seconds.
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;

  static constexpr int DefaultWidth = 1280;
  static constexpr int DefaultHeight = 720;

  explicit Screen(World& world);

  // The current world's screen.
  static Screen& Get() { return World::Current().Service<Screen>(); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Both must be positive; anything else is refused with a log message.
  void SetSize(int width, int height);

  // Screen pixels, origin bottom left. The whole screen unless the device reports less
  // (in a window, the whole window); always kept within the current screen.
  Rect SafeArea() const;
  void SetSafeArea(Rect area);
  void ResetSafeArea() { safeArea_.reset(); }

  int SleepTimeout() const { return sleepTimeout_; }
  // A positive number of seconds, NeverSleep or SystemSetting; others are refused. A
  // change is handed to the platform's sleep control.
  void SetSleepTimeout(int timeout);
  // The platform's way of keeping the screen awake; null goes back to the logged one.
  // The new control is told the current timeout at once.
  void SetSleepControl(std::unique_ptr<ScreenSleep> control);

  float Dpi() const { return dpi_; }
  void SetDpi(float dpi);

  // The first display's own resolution; follows the screen size unless set. A window's
  // screen is smaller: nothing measured on the screen may be divided by it.
  int DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : width_; }
  int DisplayHeight() const { return displayHeight_ > 0 ? displayHeight_ : height_; }
  void SetDisplaySize(int width, int height);

 private:
  int width_ = DefaultWidth;
  int height_ = DefaultHeight;
  std::optional<Rect> safeArea_;
  int sleepTimeout_ = SystemSetting;
  std::unique_ptr<ScreenSleep> sleepControl_ = std::make_unique<LoggedScreenSleep>();
  float dpi_ = 96.0f;
  int displayWidth_ = 0;
  int displayHeight_ = 0;
};

}  // namespace engine

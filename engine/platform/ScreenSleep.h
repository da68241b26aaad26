#pragma once

namespace engine {

// What the device does about dimming and locking its screen. The game only says whether
// the screen is to stay awake; each platform carries that out its own way.
class ScreenSleep {
 public:
  virtual ~ScreenSleep() = default;

  // `timeout` as Screen keeps it: Screen::NeverSleep keeps the screen awake;
  // Screen::SystemSetting, or a number of seconds the platform cannot honour, hands the
  // screen back to the device's own setting.
  virtual void Apply(int timeout) = 0;
};

// Headless runs have no screen to keep awake: each change is one line of the debug log.
class LoggedScreenSleep final : public ScreenSleep {
 public:
  void Apply(int timeout) override;
};

}  // namespace engine

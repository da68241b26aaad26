#pragma once

#include "engine/platform/ScreenSleep.h"

namespace app {

// The window keeps the desktop's screensaver off while the game asks for an awake
// screen, and lets it run otherwise.
class SdlScreenSleep final : public engine::ScreenSleep {
 public:
  void Apply(int timeout) override;
};

}  // namespace app

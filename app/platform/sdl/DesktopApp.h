#pragma once

#include <optional>
#include <string>

#include "app/GameBoot.h"

namespace app {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  BootOptions boot;
};

// The line printed when no window can be opened here.
std::string NoDisplayMessage(const std::string& reason);

// Why this machine cannot show a window before SDL is even asked (Linux without
// DISPLAY or WAYLAND_DISPLAY and no video driver chosen), or nothing.
std::optional<std::string> MissingDisplayReason();

// Boots the game, opens the window and runs the frame loop until the window closes or
// Escape is pressed. Exit code: 0 after playing, and also 0 when there is no display (one
// line on stdout says so and points to `railbook simulate`: nothing is wrong with the
// game, it just cannot be shown); 1 when the game cannot boot (unknown scene, unreadable
// content: checked before any display is needed), when its scene fails to load, or when a
// window or renderer cannot be made on a working display.
int RunWindow(const WindowOptions& options);

}  // namespace app

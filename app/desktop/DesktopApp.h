#pragma once

#include <optional>
#include <string>

namespace app {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
};

// The line printed when no window can be opened here.
std::string NoDisplayMessage(const std::string& reason);

// Why this machine cannot show a window before SDL is even asked (Linux without
// DISPLAY or WAYLAND_DISPLAY and no video driver chosen), or nothing.
std::optional<std::string> MissingDisplayReason();

// Opens the window and runs the frame loop until the window closes or Escape is pressed.
// Exit code: 0 after playing, and also 0 when there is no display (one line on stdout
// says so and points to `railbook simulate`: nothing is wrong with the game, it just
// cannot be shown); 1 when a window or renderer cannot be made on a working display.
int RunWindow(const WindowOptions& options);

}  // namespace app

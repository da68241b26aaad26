#pragma once

namespace game {

// The game's start-up, shared by the window, the headless verbs and the browser build:
// run once in the current world before the first scene. Sets 30 frames a second and
// creates the process-wide services in the order they rely on each other: the resource
// loader, the text table, the touch service, the effect and sound manager, the UI system.
class Startup {
 public:
  static constexpr int kTargetFrameRate = 30;

  static void StartupFunction();
};

}  // namespace game

#pragma once

#include "engine/core/World.h"

namespace app {

// A small world built in code for the window and screenshots until the game's scenes
// are drawn: a ground, a little train on its rails, a station and trees, and a camera
// tagged "MainCamera" at (0, 10, -10) looking down 45 degrees. The train rolls back and
// forth so the window shows the frame loop running.
void BuildDemoScene(engine::World& world);

}  // namespace app

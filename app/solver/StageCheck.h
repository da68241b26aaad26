#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace app {

// What makes a puzzle stage unfit to ship, judged on the stage as it stands once it is
// ready to play, on the world's current screen: a colour with one car only (it has
// nothing to couple with), a stage that is clear before the child did anything, a car
// that stands off the rails, or one not wholly inside the playable part of the screen.
// One line per problem, naming the car; none for a sound stage.
std::vector<std::string> StartProblems(engine::World& world);

}  // namespace app

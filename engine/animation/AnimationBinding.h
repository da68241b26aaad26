#pragma once

#include <string>
#include <vector>

#include "engine/animation/AnimatedProperty.h"

namespace engine {

// A transform channel some clip of a controller animates: the object at a child path
// below the animator's object ("0/1" = child 1 of child 0; "" = the object itself).
struct AnimationBinding {
  std::string path;
  std::vector<int> childPath;
  AnimatedProperty property = AnimatedProperty::LocalPositionX;
};

}  // namespace engine

#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {

// One swaying bone of a SpringBoneSet. The set moves `sway`, never the bone's transform: a
// renderer bends what it draws at the bone by that much.
struct SpringBone {
  Ref<GameObject> object;  // the bone in the scene; may be gone
  Vector3 externalForce;   // pushed on every frame, world units per frame
  Vector3 sway;            // displacement of the bone's tip from its rest pose, world units
  Vector3 velocity;        // of the sway, world units per frame
};

}  // namespace engine

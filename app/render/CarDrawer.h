#pragma once

#include "app/render/Renderer3D.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace app {

// Draws every train car that has a look (game::CarLook on its body bone) in the look's
// shape: a rounded box in the body colour standing on the bone, a coal wagon, or the main
// character's engine; dark wheels at the wheel bone beside it, a soft shadow, and on head
// cars a smiling face on the side turned most to the camera. Road cars are left to the
// scenery drawer.
// Reads the world, never changes it.
class CarDrawer {
 public:
  // The object or an active descendant carries a car look, or the object is a half of
  // the main character: the car drawer draws it.
  static bool HasLook(const engine::GameObject& object);

  void Draw(const engine::World& world, Renderer3D& renderer) const;
};

}  // namespace app

#pragma once

#include "app/render/Renderer3D.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace app {

// Draws every train car that has a look (game::CarLook on its body bone): a rounded box
// in the body colour standing on the bone, dark wheels at the wheel bone beside it, a
// soft shadow, and on head cars a smiling face on the side turned most to the camera.
// Road cars are left to the scenery drawer.
// Reads the world, never changes it.
class CarDrawer {
 public:
  // The object or an active descendant carries a car look: the car drawer draws it.
  static bool HasLook(const engine::GameObject& object);

  void Draw(const engine::World& world, Renderer3D& renderer) const;
};

}  // namespace app

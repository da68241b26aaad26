/*
 * Places the object at target plus offset; without a target it stays.
 */
#include "game/scenery/Follow.h"

namespace game {

void Follow::LateUpdate() {
  if (engine::Transform* followed = target.Get()) {
    GetTransform().SetPosition(followed->Position() + offset);
  }
}

}  // namespace game

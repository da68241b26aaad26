/*
 * Sets both offsets afresh each frame from the target's world position, not from its movement, so
 * no error builds up. Update does nothing while the cycle or the target is missing.
 */
#include "game/scenery/SpriteCycleParallax.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"

namespace game {

void SpriteCycleParallax::Awake() { spriteCicle = GetGameObject().GetComponent<SpriteCycle>(); }

void SpriteCycleParallax::Start() {
  if (target) return;
  if (engine::Camera* camera = engine::Camera::Main()) target = camera->GetTransform();
}

void SpriteCycleParallax::Update() {
  SpriteCycle* cycle = spriteCicle.Get();
  engine::Transform* followed = target.Get();
  if (!cycle || !followed) return;
  const engine::Vector3 at = followed->Position();
  cycle->position(at.x * factor.x);
  engine::Transform& own = GetTransform();
  const engine::Vector3 local = own.LocalPosition();
  // The followed world y becomes a local y: a target at 4 with factor.y 0.5 gives 2, counted from
  // the parent.
  own.SetLocalPosition({local.x, at.y * factor.y, local.z});
}

}  // namespace game

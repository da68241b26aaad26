/*
 * Turns the keyboard's horizontal axis into a facing and an animator value each frame, without
 * moving the object itself.
 */
#include "game/scenery/CharacterMotion.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Keyboard.h"

namespace game {

void CharacterMotion::Start() { animator = GetGameObject().GetComponent<engine::Animator>(); }

void CharacterMotion::Update() {
  const float h = GetWorld().Service<engine::Keyboard>().GetAxis("Horizontal");
  engine::Transform& t = GetTransform();
  const engine::Vector3 angles = t.LocalEulerAngles();
  // A zero axis keeps the current yaw, so the character stays facing the way it last went.
  const float y = h < 0.0f ? 180.0f : h > 0.0f ? 0.0f : angles.y;
  t.SetLocalEulerAngles({angles.x, y, angles.z});
  if (engine::Animator* live = animator.Get()) live->SetFloat("Forward", std::fabs(h));
}

}  // namespace game

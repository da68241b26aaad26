#include "game/scenery/SpriteCycle.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace game {

void SpriteCycle::Awake() { position(0.0f); }

void SpriteCycle::position(float value) {
  const float scaleX = GetTransform().LocalScale().x;
  mPosition = scaleX > 0.0f ? value / scaleX : value;

  // Lay the strip out from 0, skipping renderers that are gone or show nothing.
  std::vector<engine::SpriteRenderer*> laid;
  float x = 0.0f;
  for (const auto& ref : spriteRenderers) {
    engine::SpriteRenderer* renderer = ref.Get();
    if (!renderer || !renderer->HasSprite()) continue;
    renderer->GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
    x += renderer->sprite->GetBounds().Size().x;
    laid.push_back(renderer);
  }
  totalWidth = x;
  // A strip without width has nothing to wrap (and the remainder would be undefined).
  if (!(totalWidth > 0.0f)) return;

  const float shift = std::fmod(mPosition, totalWidth);
  for (engine::SpriteRenderer* renderer : laid) {
    engine::Transform& t = renderer->GetTransform();
    const float w = renderer->sprite->GetBounds().Size().x;
    engine::Vector3 p = t.LocalPosition() + engine::Vector3{shift, 0.0f, 0.0f};
    if (p.x <= -w) {
      p.x += totalWidth;
    } else if (p.x > totalWidth) {
      p.x -= totalWidth;
    }
    t.SetLocalPosition({p.x - offset * totalWidth, p.y, p.z});
  }
}

}  // namespace game

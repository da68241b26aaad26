#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace app {

// The pieces of the game's UI layer that the renderer draws in its own way: the fade
// panel over everything, the four replayed-finger markers and the tap ripples (the
// layer's "EffectTapRipple" children). Found afresh for every frame.
struct UiSystemParts {
  const engine::GameObject* layer = nullptr;
  const engine::GameObject* fadePanel = nullptr;
  std::vector<const engine::GameObject*> fingerMarkers;  // by finger id
  std::vector<const engine::GameObject*> ripples;

  // One of the pieces above (not the layer itself): the canvas walk leaves it out.
  bool IsPart(const engine::GameObject& object) const;

  static UiSystemParts Find(const engine::World& world);
};

}  // namespace app

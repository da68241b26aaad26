#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/ComponentType.h"

namespace game {

// A tap ripple drawn by its sprite's material. On its first frame it tells the material
// when it began ("_StartTime", seconds since the scene loaded) and retires its object
// once the ring has run out ("_AnimationTime", "_StartWidth", "_Width"); it hides at
// once when the active scene changes, so a ripple never lingers over the next scene.
class TapCircle : public engine::Component {
 public:
  // How long the ripple stays, from its material's parameters.
  static float Lifetime(float animationTime, float startWidth, float width);

  void Start() override;
  void OnDestroy() override;

  std::string TypeName() const override { return "TapCircle"; }
  static void Describe(engine::ComponentType<TapCircle>&) {}

 private:
  std::uint64_t sceneChangedId = 0;
  bool listening = false;
};

}  // namespace game

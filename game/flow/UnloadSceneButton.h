#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/scene/ComponentType.h"

namespace game {

// Closes a window scene: the first click of the button on its object unloads the scene
// the button belongs to. Later clicks do nothing.
class UnloadSceneButton : public engine::Component {
 public:
  void Start() override;
  std::string TypeName() const override { return "UnloadSceneButton"; }
  static void Describe(engine::ComponentType<UnloadSceneButton>&) {}
};

}  // namespace game

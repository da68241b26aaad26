#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/scene/ComponentType.h"

namespace game {

// Plays one animator state whenever it is enabled, on the first animator of its object
// or its children: a decoration that starts its loop again each time it is shown.
class PlayAnimation : public engine::Component {
 public:
  std::string stateName;

  void OnEnable() override;

  std::string TypeName() const override { return "PlayAnimation"; }
  static void Describe(engine::ComponentType<PlayAnimation>& type) {
    type.Field("stateName", &PlayAnimation::stateName);
  }
};

}  // namespace game

#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/scene/ComponentType.h"

namespace game {

// Plays a sound effect set in the scene data when its button is clicked.
class PlaySeButton : public engine::Component {
 public:
  std::string seId;
  float volume = 1.0f;

  void Awake() override;
  std::string TypeName() const override { return "PlaySeButton"; }
  static void Describe(engine::ComponentType<PlaySeButton>& type) {
    type.Field("seId", &PlaySeButton::seId).Field("volume", &PlaySeButton::volume);
  }
};

}  // namespace game

#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/scene/ComponentType.h"

namespace game {

// Says the voice line set in the scene data on its first frame.
class PlayVoice : public engine::Component {
 public:
  std::string voiceId;

  void Start() override;
  std::string TypeName() const override { return "PlayVoice"; }
  static void Describe(engine::ComponentType<PlayVoice>& type) {
    type.Field("voiceId", &PlayVoice::voiceId);
  }
};

}  // namespace game

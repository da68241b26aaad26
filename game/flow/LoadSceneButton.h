#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/scene/ComponentType.h"

namespace game {

// A button that changes the main scene at every click, unless a scene is still loading.
// With a `sceneName` it leaves easy mode and goes there behind a fade (the voice fading
// with it); without one it loads the running scene again at once, in the same mode: a
// retry.
class LoadSceneButton : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 1.0f;

  static void Describe(engine::ComponentType<LoadSceneButton>& type) {
    type.Field("sceneName", &LoadSceneButton::sceneName);
  }

  void Start() override;
  std::string TypeName() const override { return "LoadSceneButton"; }

 private:
  engine::Routine Leave();

  std::string sceneName;
  bool leaving_ = false;
};

}  // namespace game

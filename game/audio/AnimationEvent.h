#pragma once

#include <string>

#include "engine/animation/AnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

// A few actions that the animations of effects and windows call by name.
class AnimationEvent : public engine::Component, public engine::AnimationEventReceiver {
 public:
  void DestroyMyself();
  void UnloadMyselfScene();
  // Silent while the object's window is faded out (canvas group alpha below 0.5).
  void PlaySe(const std::string& id);
  void DisableAnimation();

  void Awake() override;
  void OnAnimationEvent(const engine::AnimationEventData& event) override;
  std::string TypeName() const override { return "AnimationEvent"; }

 private:
  engine::Ref<engine::CanvasGroup> group;
};

}  // namespace game

#pragma once

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/ComponentType.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace game {

// One stage on a page of the picture book. The object is named after the stage's scene,
// so it begins with the six-digit stage number; its label shows the stage's place in
// its story. It can show its stamp (at once or with the stamp animation) or pulse as the
// next stage to play.
class StageButton : public engine::Component {
 public:
  static constexpr const char* kClearState = "StageButtonClear";
  static constexpr float kPressedAlpha = 0.8f;
  static constexpr float kPressedScale = 0.8f;
  static constexpr float kPulseScale = 1.5f;
  static constexpr float kPulseSeconds = 0.5f;

  static void Describe(engine::ComponentType<StageButton>& type) {
    type.Field("imageStory", &StageButton::imageStory)
        .Field("imagePuzzle", &StageButton::imagePuzzle);
  }

  engine::Button* Button();
  // The stage number of the object's name; -1 for a name that does not begin with one.
  int GetStageNo() const;
  bool IsStory() const;
  bool IsStamped() const;
  bool IsPulsing() const { return pulse_ && pulse_->IsActive(); }

  void MarkClear();
  void PlayClearAnimation();
  void PlayNextAnimation();

  void Awake() override;
  void Start() override;
  std::string TypeName() const override { return "StageButton"; }

 private:
  void SetUp();
  void Press(bool pressed);

  engine::Ref<engine::Button> button_;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::CanvasGroup> group_;
  engine::Ref<engine::Image> imageStory;
  engine::Ref<engine::Image> imagePuzzle;
  engine::Ref<engine::Image> currentImage;
  engine::TweenPtr pulse_;
  bool setUp_ = false;
};

}  // namespace game

#include "game/menu/StageButton.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/rx/FrameStreams.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/flow/GameModeBase.h"

namespace game {

int StageButton::GetStageNo() const { return GameModeBase::StageNoOfName(GetGameObject().Name()); }

bool StageButton::IsStory() const {
  return GetGameObject().Name().find("Story") != std::string::npos;
}

engine::Button* StageButton::Button() {
  SetUp();
  return button_.Get();
}

bool StageButton::IsStamped() const {
  const engine::Image* image = currentImage.Get();
  return image && image->IsEnabled();
}

void StageButton::Awake() { SetUp(); }

// Once, whichever comes first: its creation, or the menu showing its look while the page
// it lies on is still hidden (its creation then waits for the page to show).
void StageButton::SetUp() {
  if (setUp_) return;
  setUp_ = true;
  const engine::GameObject& self = GetGameObject();
  button_ = engine::Ref<engine::Button>(self.GetComponentInChildren<engine::Button>(true));
  animator = engine::Ref<engine::Animator>(self.GetComponentInChildren<engine::Animator>(true));
  group_ = engine::Ref<engine::CanvasGroup>(self.GetComponentInChildren<engine::CanvasGroup>(true));
  currentImage = IsStory() ? imageStory : imagePuzzle;
  if (engine::Image* image = imageStory.Get()) image->SetEnabled(false);
  if (engine::Image* image = imagePuzzle.Get()) image->SetEnabled(false);
  if (engine::Animator* a = animator.Get()) a->SetEnabled(false);
  if (auto* label = self.GetComponentInChildren<engine::Text>(true)) {
    label->SetText(std::to_string(GetStageNo() % 100 + 1));
  }
}

void StageButton::Start() {
  engine::Button* button = button_.Get();
  if (!button) return;
  button->OnPressAsObservable().TakeUntilDestroy(*this).Subscribe(
      [this](const engine::PointerEventData&) { Press(true); });
  button->OnReleaseAsObservable().TakeUntilDestroy(*this).Subscribe(
      [this](const engine::PointerEventData&) { Press(false); });
}

void StageButton::Press(bool pressed) {
  if (engine::CanvasGroup* group = group_.Get()) group->SetAlpha(pressed ? kPressedAlpha : 1.0f);
  const float scale = pressed ? kPressedScale : 1.0f;
  // A flat button: its depth scale stays 1 so that its matrix stays invertible.
  GetTransform().SetLocalScale({scale, scale, 1.0f});
}

void StageButton::MarkClear() {
  SetUp();
  if (engine::Image* image = currentImage.Get()) image->SetEnabled(true);
}

void StageButton::PlayClearAnimation() {
  MarkClear();
  // On a page that is not shown the stamp is simply there when the page turns up.
  if (engine::Animator* a = animator.Get(); a && a->GetGameObject().ActiveInHierarchy()) {
    a->SetEnabled(true);
    a->Play(kClearState);
  }
}

void StageButton::PlayNextAnimation() {
  SetUp();
  if (pulse_) pulse_->Kill();
  pulse_ = engine::tweens::Scale(GetTransform(), engine::Vector3{kPulseScale, kPulseScale, 1.0f},
                                 kPulseSeconds);
  pulse_->SetLoops(-1, engine::LoopType::Yoyo).SetLink(GetGameObject());
}

}  // namespace game

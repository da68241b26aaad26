/*
 * Shows the likes of one story and switches between its empty and full heart. Awake loads the
 * saved number, and SetScoreAnimation later moves to a new one through repeated calls of SetScore,
 * which keeps text, likePoint and buttons in step. Nothing here writes the preferences; LikeButton
 * saves the number before it starts the count.
 */
#include "game/menu/LikeScore.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/prefs/Preferences.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/GameModeBase.h"

namespace game {

std::string LikeScore::Formatted(int score) {
  char digits[16];
  // 7 becomes two spaces and a 7, and 1200 becomes 999.
  std::snprintf(digits, sizeof digits, "%3d", std::min(score, ScoreMax));
  return digits;
}

void LikeScore::Awake() {
  auto& prefs = engine::Preferences::Instance();
  likePoint = prefs.GetInt(GameModeBase::LikePointKey(storyNo), 0);
  SetScore(likePoint);
  Report();
  // A next stage of 300 completes stories 0 to 2. Either key is enough.
  const bool completed = storyNo < prefs.GetInt("NextStage", 0) / 100 ||
                         storyNo < prefs.GetInt("StampedNext", 0) / 100;
  if (completed) return;
  for (const auto& ref : {buttonEmpty, buttonHeart, buttonReplay}) {
    engine::Button* button = ref.Get();
    if (!button) continue;
    button->SetInteractable(false);
    if (auto* image = button->GetGameObject().GetComponent<engine::Image>()) {
      image->SetColor({0.5f, 0.5f, 0.5f, 1.0f});
    }
  }
}

void LikeScore::SetScore(int score) {
  const int shown = std::min(score, ScoreMax);
  if (engine::RichText* text = textUI.Get()) text->SetText(Formatted(score));
  // The uncapped number is kept: 1200 shows as 999, but the next count starts from 1200.
  likePoint = score;
  if (engine::Button* button = buttonEmpty.Get()) button->GetGameObject().SetActive(shown <= 0);
  if (engine::Button* button = buttonHeart.Get()) button->GetGameObject().SetActive(shown > 0);
}

void LikeScore::SetScoreAnimation(int score) {
  // Two counts must not write the score at once. The new one goes on from wherever the old one
  // stopped.
  if (counting_) counting_->Kill();
  const int from = likePoint;
  // Shared because both tween functions use it after this call has returned.
  auto value = std::make_shared<int>(from);
  counting_ = engine::tweens::To([value] { return *value; },
                                 [this, value](int v) {
                                   *value = v;
                                   SetScore(v);
                                 },
                                 score, kAnimationSeconds);
  // The link ends the count with the object, which the captured this relies on.
  counting_->SetLink(GetGameObject()).OnComplete([this, score] {
    SetScore(score);
    Report();
  });
}

engine::Transform* LikeScore::ButtonHeart() const {
  engine::Button* button = buttonHeart.Get();
  return button ? &button->GetTransform() : nullptr;
}

engine::Button* LikeScore::ShownHeartButton() const {
  for (engine::Button* button : {buttonHeart.Get(), buttonEmpty.Get()}) {
    // Goes by the active flag that SetScore sets on each button.
    if (button && button->GetGameObject().ActiveSelf()) return button;
  }
  return nullptr;
}

void LikeScore::Report() const {
  SimulationEvents::Emit("like_score", {{"story", storyNo}, {"value", likePoint}});
}

}  // namespace game

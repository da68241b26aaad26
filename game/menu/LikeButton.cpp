/*
 * Moves the hearts earned in one story to that story's like score. Awake derives the story from
 * the open spread and reads both counters; Start does nothing if no story was found, else it shows
 * the praise and listens for the button. HandOver saves the new counters at once, and the flying
 * hearts, the count-up and the closing of the window only follow as show. Those later steps work
 * on copies and Refs, because the window may be gone by then.
 */
#include "game/menu/LikeButton.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/RoutineWait.h"
#include "engine/rx/FrameStreams.h"
#include "engine/scene/SceneManager.h"
#include "game/audio/HeartParticle.h"
#include "game/audio/ResourceLoader.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/GameModeBase.h"
#include "game/menu/OpenSpread.h"
#include "game/story/RubyText.h"
#include "game/story/TextData.h"

namespace game {
namespace {

constexpr int kManyHearts = 300;
constexpr int kMoreHearts = 100;

// The text is looked up only after the wait, as it may have disappeared meanwhile. Without a table
// the id itself is shown.
engine::Routine ShowWhenTableIsReady(engine::Ref<engine::Text> text, std::string id) {
  co_await engine::WaitUntil([] {
    const TextData* table = TextData::Get();
    return !table || table->IsSetuped();
  });
  engine::Text* target = text.Get();
  if (!target) co_return;
  TextData* table = TextData::Get();
  const std::string line = table ? table->GetText(id) : id;
  // Where a RubyText is present it gets the line, and the plain text is left to it.
  if (auto* ruby = target->GetGameObject().GetComponent<RubyText>()) {
    ruby->Restructur(line);
  } else {
    target->SetText(line);
  }
}

}  // namespace

// The higher limit is tested first: 99 hearts give 01, 100 and 299 give 02, and 300 gives 03.
const char* LikeButton::PraiseOf(int hearts) {
  if (hearts >= kManyHearts) return "MenuHeartPraise03";
  if (hearts >= kMoreHearts) return "MenuHeartPraise02";
  return "MenuHeartPraise01";
}

// Uses the same limits as PraiseOf, so face and words change together. The result is an index into
// faceSprite.
int LikeButton::FaceOf(int hearts) {
  if (hearts >= kManyHearts) return 2;
  if (hearts >= kMoreHearts) return 1;
  return 0;
}

void LikeButton::Awake() {
  const OpenSpread spread = OpenSpread::Find(GetWorld());
  const StageButton* first = spread.FirstStageButton();
  if (!first) {
    engine::Log::Error("LikeButton on '" + GetGameObject().Name() +
                       "': the book shows no stage button on its right page");
    return;
  }
  // Stage 305 belongs to story 3. The negative case needs its own test, since -1 / 100 is 0 and
  // would pass for story 0.
  storyNo_ = first->GetStageNo() < 0 ? -1 : first->GetStageNo() / 100;
  // Without a score on the left page the hearts can still be handed over, but nothing counts up.
  if (spread.left) {
    if (auto* score = spread.left->GetComponentInChildren<LikeScore>(/*includeInactive=*/true)) {
      likeScore_ = engine::Ref<LikeScore>(*score);
    }
  }
  const auto& prefs = engine::Preferences::Instance();
  hearts_ = prefs.GetInt(GameModeBase::TenderHeartKey(storyNo_), 0);
  likes_ = prefs.GetInt(GameModeBase::LikePointKey(storyNo_), 0);
  if (engine::Text* text = heartNumText.Get()) text->SetText(std::to_string(hearts_));
  SimulationEvents::Emit("heart_window",
                         {{"story", storyNo_}, {"hearts", hearts_}, {"praise", PraiseOf(hearts_)}});
}

void LikeButton::Start() {
  if (storyNo_ < 0) return;
  ShowPraise();
  if (engine::Button* b = button.Get()) {
    b->OnClickAsObservable().TakeUntilDestroy(*this).Subscribe([this] { HandOver(); });
  }
}

void LikeButton::ShowPraise() {
  if (engine::Image* image = face.Get()) {
    const size_t index = static_cast<size_t>(FaceOf(hearts_));
    // A shorter sprite list leaves the face as it is.
    if (index < faceSprite.size()) image->sprite = faceSprite[index];
  }
  engine::StartRoutine(*this, ShowWhenTableIsReady(comment, PraiseOf(hearts_)));
}

void LikeButton::HandOver() {
  // Also stops a second press: hearts_ is 0 after the first handover, so only one closing timer
  // runs.
  if (hearts_ == 0) return;
  // Kept aside because hearts_ is cleared below, while the effect and the event still need the
  // number.
  const int handed = hearts_;
  engine::Ref<LikeScore> score = likeScore_;
  if (ResourceLoader* loader = ResourceLoader::Get()) {
    engine::Ref<engine::Button> from = button;
    loader->GetObject(
        kHeartEffect,
        [handed, score, from](engine::GameObject& effect) {
          if (auto* hearts = effect.GetComponent<HeartParticle>()) {
            hearts->SetParticleNum(handed);
            if (LikeScore* s = score.Get(); s && s->ButtonHeart()) {
              hearts->AttractPoint = engine::Ref<engine::Transform>(*s->ButtonHeart());
            }
          }
          if (engine::Button* b = from.Get()) {
            effect.GetTransform().SetPosition(b->GetTransform().Position());
          }
        },
        false);
  }

  // With 40 likes and 12 hearts this stores 52 and 0. Both keys are set before the one Save, so
  // they are saved together.
  likes_ += hearts_;
  hearts_ = 0;
  auto& prefs = engine::Preferences::Instance();
  prefs.SetInt(GameModeBase::TenderHeartKey(storyNo_), 0);
  prefs.SetInt(GameModeBase::LikePointKey(storyNo_), likes_);
  if (auto saved = prefs.Save(); !saved) {
    engine::Log::Error("The hearts handed over were not saved: " + saved.ErrorMessage());
  }
  if (auto* animator = GetGameObject().GetComponent<engine::Animator>()) {
    animator->Play(kHeartState, 0, 0.0f);
  }
  SimulationEvents::Emit("hearts_handed", {{"story", storyNo_}, {"count", handed}});

  // Not tied to the window: the score counts up even if the window was closed already.
  engine::Ref<LikeButton> self(*this);
  const int likes = likes_;
  engine::rx::Timer(kCloseSeconds).Subscribe([self, score, likes] {
    if (LikeScore* s = score.Get()) s->SetScoreAnimation(likes);
    // The scene unloaded is the one this button lives in, so nothing may use the button
    // afterwards.
    if (LikeButton* b = self.Get()) {
      b->GetWorld().Service<engine::SceneManager>().UnloadSceneAsync(b->GetGameObject().GetScene());
    }
  });
}

}  // namespace game

/*
 * Tells a story stage line by line in one routine, with the child's taps as its clock.
 * StoryRoutine loads the window, fades in and holds the picture; then for each text id it starts
 * the typing, waits in WaitTap and moves the picture on with segments. After the last line it
 * saves, unless this is a replay, and changes the scene.
 */
#include "game/flow/GameModeStory.h"

#include <functional>

#include "engine/core/World.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/RoutineWait.h"
#include "engine/scene/SceneManager.h"
#include "game/audio/EffectManager.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/SceneChange.h"
#include "game/flow/WaitServicesReady.h"
#include "game/flow/WindowScene.h"
#include "game/input/InputUtility.h"
#include "game/story/TypewriterLine.h"
#include "game/ui/UISystem.h"

namespace game {

void GameModeStory::Describe(engine::ComponentType<GameModeStory>& type) {
  type.Field("textIds", &GameModeStory::textIds)
      .Field("textUI", &GameModeStory::textUI)
      .Field("storyAnimation", &GameModeStory::storyAnimation);
  DescribeBase(type);
}

void GameModeStory::Start() { engine::StartRoutine(*this, StoryRoutine()); }

// Began must be seen before Ended, so a finger that is already down when the wait starts does not
// count until it lifts and lands again.
engine::Routine GameModeStory::WaitTap() {
  const engine::GameObject* self = &GetGameObject();
  co_await engine::WaitUntil([self] {
    const InputUtility* input = InputUtility::Get();
    return input && input->GetTouch(0, self) == TouchInfo::Began;
  });
  co_await engine::WaitUntil([self] {
    const InputUtility* input = InputUtility::Get();
    return input && input->GetTouch(0, self) == TouchInfo::Ended;
  });
  co_await engine::NextFrame();
}

engine::Routine GameModeStory::StoryRoutine() {
  engine::World& world = GetWorld();
  auto& scenes = world.Service<engine::SceneManager>();

  world.SetTargetFrameRate(30);
  PlayStageBgm(kBgmVolume);
  co_await WaitServicesReady();

  co_await LoadWindowScene("StageUI", "story stage");

  engine::World* clock = &world;
  UISystem* ui = UISystem::Get();
  engine::TweenPtr fade = ui && ui->IsSetuped() ? ui->FadeIn(1.0f) : nullptr;
  // The lower rate waits for the end of the fade, which runs at 30 frames; with no fade to wait
  // for it applies at once.
  if (fade) {
    fade->OnComplete([clock] { clock->SetTargetFrameRate(kStoryFrameRate); });
  } else {
    world.SetTargetFrameRate(kStoryFrameRate);
  }

  if (engine::Animator* animator = storyAnimation.Get()) {
    segments.Start(*animator, scenes.GetActiveScene().Name());
  }
  co_await engine::NextFrame();
  segments.Hold(*this);

  for (size_t i = 0; i < textIds.size(); ++i) {
    // The child is leaving through a menu button: no more lines, nothing saved.
    if (IsSceneChangeUnderWay(scenes)) co_return;
    lineIndex = static_cast<int>(i);
    engine::GameObject* text = textUI.Get();
    typing = text ? TypewriterLine::Play(textIds[i], *text) : nullptr;

    co_await WaitTap();
    // A line still being typed takes two taps, a finished one takes one, so three lines need
    // between 3 and 6.
    if (typing && typing->IsPlaying()) {
      // The first tap shows the whole line; the next one moves on.
      typing->Complete();
      SimulationEvents::Emit("story_tap", {{"line", lineIndex}, {"action", "complete"}});
      co_await WaitTap();
    }
    SimulationEvents::Emit("story_tap", {{"line", lineIndex}, {"action", "advance"}});
    // PlayNext comes after the tap, so the first line is shown over the held picture and the last
    // tap still asks for a piece.
    segments.PlayNext();
  }

  if (!ReplayMode) SaveStageNo();
  if (EffectManager* effects = EffectManager::Get()) effects->StopVoice(1.0f);
  co_await TransitScene(GetNextStageName());
}

}  // namespace game

/*
 * Plays a fixed celebration from one routine and then waits for a tap to go on to "Ending". The
 * animators are switched before the fade-in, so the trains are already cheering when the picture
 * appears. Sounds and voice follow at set delays, and each step looks its manager up again and is
 * skipped without one.
 */
#include "game/flow/GameModeEnding2.h"

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/RoutineWait.h"
#include "engine/scene/SceneManager.h"
#include "game/audio/EffectManager.h"
#include "game/flow/SceneChange.h"
#include "game/flow/TapWait.h"
#include "game/ui/UISystem.h"

namespace game {
namespace {

constexpr float kBgmVolume = 0.2f;
// Shared by the sound fade and the scene fade, so that both are given the same length.
constexpr float kLeaveSeconds = 2.0f;
// The celebrating animators' state parameter: -1 is the cheer.
constexpr int kCheerState = -1;

}  // namespace

void GameModeEnding2::Describe(engine::ComponentType<GameModeEnding2>& type) {
  type.Field("Trains", &GameModeEnding2::Trains);
  DescribeBase(type);
}

void GameModeEnding2::Start() { engine::StartRoutine(*this, CelebrationRoutine()); }

engine::Routine GameModeEnding2::CelebrationRoutine() {
  engine::World& world = GetWorld();
  world.SetTargetFrameRate(30);
  if (EffectManager* effects = EffectManager::Get()) {
    effects->PlayBgm("SoundBgmMountain02", true, kBgmVolume);
  }
  // Without a UI layer this ends at once and the celebration runs without its fade.
  co_await engine::WaitUntil([] {
    const UISystem* ui = UISystem::Get();
    return !ui || ui->IsSetuped();
  });

  // An empty scene field leaves out the cheering only; the sounds and the way on still follow.
  if (engine::GameObject* trains = Trains.Get()) {
    for (engine::Animator* animator : trains->GetComponentsInChildren<engine::Animator>()) {
      animator->SetInteger("State", kCheerState);
    }
  }
  if (UISystem* ui = UISystem::Get(); ui && ui->IsSetuped()) ui->FadeIn(1.0f);
  // As long as the fade-in, so the crackers go off once the picture is clear.
  co_await engine::WaitSeconds(1.0f);

  if (EffectManager* effects = EffectManager::Get()) {
    effects->PlaySe("SoundCracker", 0.3f);
    effects->PlaySe("SoundClappingHands", 1.0f);
  }
  co_await engine::WaitSeconds(1.5f);

  if (EffectManager* effects = EffectManager::Get()) effects->PlayVoice("OutGameClear01", 0.8f);
  // The wait for a tap starts only here, about 1.0 + 1.5 = 2.5 seconds after the fade-in began, so
  // the sounds and the voice have started before a tap can lead on.
  co_await WaitTouchBegan(GetGameObject());
  co_await engine::NextFrame();

  // The scene may have begun to change during the wait for the tap; that change then goes ahead
  // alone.
  if (IsSceneChangeUnderWay(world.Service<engine::SceneManager>())) co_return;
  if (EffectManager* effects = EffectManager::Get()) effects->StopSe(kLeaveSeconds);
  const std::string failure = "Scene transition to 'Ending' failed";
  if (auto load = BeginSceneChange("Ending", failure)) {
    co_await FadeToScene(load, kLeaveSeconds, failure, {}, kLeaveSeconds);
  }
}

}  // namespace game

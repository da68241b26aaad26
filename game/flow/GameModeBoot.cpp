/*
 * Runs the splash as one routine that waits on isTouch, which a tap or a timer sets through
 * EndSplash. The stored agreement is read before that wait and splits the way out: either the
 * title is already loading and FadeToScene shows it, or the terms window opens on top and the
 * title is requested after it closes. Where a scene cannot be opened, the splash stays or is faded
 * in again.
 */
#include "game/flow/GameModeBoot.h"

#include <functional>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/RoutineWait.h"
#include "engine/rx/FrameStreams.h"
#include "engine/tween/TweenWait.h"
#include "game/audio/EffectManager.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/SceneChange.h"
#include "game/flow/TermsOfServiceWindow.h"
#include "game/input/InputUtility.h"
#include "game/ui/UISystem.h"

namespace game {
namespace {

// Without a UI layer at all (headless tools) there is nothing to wait for.
bool UiReady() {
  // A missing UI counts as ready, so the waits end, while ReadyUi gives null for it and the fades
  // are skipped.
  const UISystem* ui = UISystem::Get();
  return !ui || ui->IsSetuped();
}

UISystem* ReadyUi() {
  UISystem* ui = UISystem::Get();
  return ui && ui->IsSetuped() ? ui : nullptr;
}

}  // namespace

void GameModeBoot::Start() { engine::StartRoutine(*this, BootRoutine()); }

void GameModeBoot::EndSplash(const char* by) {
  // Tap and timer can both arrive; the first one wins and "splash_end" is emitted once, with its
  // cause.
  if (isTouch) return;
  isTouch = true;
  SimulationEvents::Emit("splash_end", {{"by", by}});
}

engine::Routine GameModeBoot::BootRoutine() {
  GetWorld().SetTargetFrameRate(30);
  if (EffectManager* effects = EffectManager::Get()) effects->StopBgm(kBgmFadeSeconds);
  co_await engine::WaitUntil(UiReady);

  if (UISystem* ui = ReadyUi()) ui->FadeIn(kFadeInSeconds);
  SimulationEvents::Emit("splash_show");

  // Cleared before the two subscriptions below, which are what set it.
  isTouch = false;
  engine::rx::EveryUpdate(*this).TakeUntilDestroy(*this).Subscribe([this] {
    const InputUtility* input = InputUtility::Get();
    if (input && input->GetTouch(0, &GetGameObject()) == TouchInfo::Began) EndSplash("tap");
  });
  engine::rx::Timer(kSplashSeconds).TakeUntilDestroy(*this).Subscribe([this] {
    EndSplash("time");
  });

  co_await engine::WaitUntil(UiReady);

  const bool agreed =
      engine::Preferences::Instance().GetInt(TermsOfServiceWindow::kAgreementKey, 0) != 0;
  const std::string failure = "The boot scene could not open '" + std::string(kTitleScene) + "'";
  std::shared_ptr<engine::SceneLoadOperation> title;
  // Started while the splash is still showing, so loading time overlaps the splash. Without
  // agreement nothing is loaded yet.
  if (agreed) title = BeginSceneChange(kTitleScene, failure);

  co_await engine::WaitUntil([this] { return isTouch; });

  if (agreed) {
    // FadeToScene fades out, lets the title activate, and uncovers the splash again if
    // the title never comes.
    if (title) co_await FadeToScene(title, kFadeOutSeconds, failure, {});
    co_return;
  }

  // The screen is fully faded before the terms window is requested.
  if (UISystem* ui = ReadyUi()) co_await engine::WaitForCompletion(ui->FadeOut(kFadeOutSeconds));

  // The terms window is closed by its own buttons; the first scene unloaded after it
  // opened is that window.
  auto closed = std::make_shared<bool>(false);
  // Subscribed before the window is requested, so its unloading cannot be missed. The flag is
  // shared because the callback and the wait condition each hold it.
  if (InputUtility* input = InputUtility::Get()) {
    input->OnSceneUnloaded().First().TakeUntilDestroy(*this).Subscribe(
        [closed](const std::string&) { *closed = true; });
  }
  const std::string termsFailure =
      "The boot scene could not open '" + std::string(kTermsScene) + "'";
  auto terms = RequestScene(kTermsScene, engine::LoadSceneMode::Additive, termsFailure);
  // Three things end the wait: the window was closed, its load never began, or its load finished
  // with an error. Without the last two a failed window would leave the routine waiting for ever.
  std::function<bool()> closedOrFailed = [closed, terms] {
    return *closed || !terms || (terms->IsDone() && terms->HasError());
  };
  co_await engine::WaitUntil(closedOrFailed);
  if (!*closed) {
    // The terms are never skipped: without their window the splash stays.
    if (terms) engine::Log::Error(termsFailure + ": " + terms->Error());
    if (UISystem* ui = ReadyUi()) ui->FadeIn(kFadeInSeconds);
    co_return;
  }

  // The screen is still faded out from before the terms, so a refused request has to bring the
  // splash back.
  if (!RequestScene(kTitleScene, engine::LoadSceneMode::Single, failure)) {
    if (UISystem* ui = ReadyUi()) ui->FadeIn(kFadeInSeconds);
  }
}

}  // namespace game

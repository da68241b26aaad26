#include "game/flow/ReturnMenuButton.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/RoutineWait.h"
#include "engine/rx/FrameStreams.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenWait.h"
#include "engine/ui/Button.h"
#include "game/audio/EffectManager.h"
#include "game/flow/GameModeBase.h"
#include "game/ui/UISystem.h"

namespace game {
namespace {

bool AnySceneLoading(const engine::SceneManager& scenes) {
  for (int i = 0; i < scenes.SceneCount(); ++i) {
    const engine::Scene* scene = scenes.GetSceneAt(i);
    if (scene && !scene->IsLoaded()) return true;
  }
  return false;
}

}  // namespace

void ReturnMenuButton::Start() {
  engine::GameObject* window = menuWindow.Get();
  engine::Button* button = window ? window->GetComponentInChildren<engine::Button>() : nullptr;
  if (!button) {
    engine::Log::Error("ReturnMenuButton on '" + GetGameObject().Name() +
                       "': no button under its menu window");
    return;
  }
  button->OnClickAsObservable().TakeUntilDestroy(*this).Subscribe([this] {
    // Repeated taps during the fade must not start a second scene change.
    if (leaving_ || AnySceneLoading(GetWorld().Service<engine::SceneManager>())) return;
    leaving_ = true;
    engine::StartRoutine(*this, ReturnMenu());
  });
}

engine::Routine ReturnMenuButton::ReturnMenu() {
  GameModeBase::EasyMode = false;
  auto load = GetWorld().Service<engine::SceneManager>().LoadSceneAsync(
      kMenuScene, engine::LoadSceneMode::Single);
  load->SetAllowSceneActivation(false);
  if (EffectManager* effects = EffectManager::Get()) effects->StopVoice(kFadeSeconds);
  if (UISystem* ui = UISystem::Get(); ui && ui->IsSetuped()) {
    auto fade = ui->FadeOut(kFadeSeconds);
    co_await engine::WaitForCompletion(fade);
  }
  load->SetAllowSceneActivation(true);
  // When the menu comes, this window goes with the stage; still here means it did not.
  std::function<bool()> done = [load] { return load->IsDone(); };
  co_await engine::WaitUntil(done);
  if (load->HasError()) {
    engine::Log::Error("The stage menu could not open '" + std::string(kMenuScene) +
                       "': " + load->Error());
    if (UISystem* ui = UISystem::Get(); ui && ui->IsSetuped()) ui->FadeIn(kFadeSeconds);
  }
  leaving_ = false;
}

}  // namespace game

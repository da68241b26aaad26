/*
 * Carries out the change from one scene to the next. LeaveForScene is the whole path:
 * BeginSceneChange requests the load through RequestScene and holds its activation, then
 * FadeToScene covers the screen, releases the load and waits for it. Errors surface in two places:
 * an outright refusal in RequestScene, a later failure at the end of FadeToScene. Callers
 * therefore treat a null load or a returning routine as "still here" and undo what they had set.
 */
#include "game/flow/SceneChange.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineWait.h"
#include "engine/rx/FrameStreams.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "game/audio/EffectManager.h"
#include "game/devtools/SimulationEvents.h"
#include "game/ui/UISystem.h"

namespace game {
namespace {

constexpr float kFadeBackSeconds = 1.0f;

}  // namespace

bool IsSceneChangeUnderWay(const engine::SceneManager& scenes) {
  // Additive loads count as well, so a window still loading also blocks a change of main scene.
  for (int i = 0; i < scenes.SceneCount(); ++i) {
    const engine::Scene* scene = scenes.GetSceneAt(i);
    if (scene && !scene->IsLoaded()) return true;
  }
  return false;
}

std::shared_ptr<engine::SceneLoadOperation> RequestScene(const std::string& sceneName,
                                                         engine::LoadSceneMode mode,
                                                         const std::string& failure) {
  const bool additive = mode == engine::LoadSceneMode::Additive;
  SimulationEvents::Emit("scene_request",
                         {{"scene", sceneName}, {"mode", additive ? "additive" : "single"}});
  auto load =
      engine::World::Current().Service<engine::SceneManager>().LoadSceneAsync(sceneName, mode);
  // Catches only errors known at once; a load that fails later is returned here as a normal
  // operation.
  if (load->HasError()) {
    engine::Log::Error(failure + ": " + load->Error());
    return nullptr;
  }
  return load;
}

engine::rx::Observable<engine::rx::Unit> FirstClickWithoutSceneChange(engine::Button& button,
                                                                      engine::Component& owner) {
  engine::World* world = &owner.GetWorld();
  // Where must come before First: clicks during a load are dropped without using up the single
  // click that counts.
  return button.OnClickAsObservable()
      .Where([world](const engine::rx::Unit&) {
        return !IsSceneChangeUnderWay(world->Service<engine::SceneManager>());
      })
      .First()
      .TakeUntilDestroy(owner);
}

std::shared_ptr<engine::SceneLoadOperation> BeginSceneChange(const std::string& sceneName,
                                                             const std::string& failure) {
  auto load = RequestScene(sceneName, engine::LoadSceneMode::Single, failure);
  // Without this the new scene could take over before the screen is dark.
  if (load) load->SetAllowSceneActivation(false);
  return load;
}

engine::Routine FadeToScene(std::shared_ptr<engine::SceneLoadOperation> load, float fadeSeconds,
                            std::string failure, std::function<void()> whenCovered,
                            float holdSeconds) {
  if (UISystem* ui = UISystem::Get(); ui && ui->IsSetuped()) {
    engine::TweenPtr fade = ui->FadeOut(fadeSeconds);
    // While activation is held, a load that is done has failed, so waiting out the fade is
    // pointless. A missing, stopped or finished fade also ends the wait, or the change would hang
    // on it.
    std::function<bool()> coveredOrFailed = [fade, load] {
      return load->IsDone() || !fade || !fade->IsActive() || fade->IsComplete();
    };
    co_await engine::WaitUntil(coveredOrFailed);
  }
  // A load that has already failed skips the hold, so the screen is not kept dark for nothing.
  if (holdSeconds > 0.0f && !load->IsDone()) co_await engine::WaitSeconds(holdSeconds);
  if (!load->IsDone()) {
    // Runs before activation is released, while the caller's scene is still there.
    if (whenCovered) whenCovered();
    load->SetAllowSceneActivation(true);
    std::function<bool()> done = [load] { return load->IsDone(); };
    co_await engine::WaitUntil(done);
  }
  // Done without an error means the new scene has come, so there is nothing to uncover or log.
  if (!load->HasError()) co_return;
  engine::Log::Error(failure + ": " + load->Error());
  if (UISystem* ui = UISystem::Get(); ui && ui->IsSetuped()) ui->FadeIn(kFadeBackSeconds);
}

engine::Routine LeaveForScene(std::string sceneName, float fadeSeconds, std::string failure,
                              bool stopVoice) {
  auto load = BeginSceneChange(sceneName, failure);
  if (!load) co_return;
  // Comes after the null check, so a refused scene leaves the voice playing.
  if (stopVoice) {
    if (EffectManager* effects = EffectManager::Get()) effects->StopVoice(fadeSeconds);
  }
  std::function<void()> nothingMore;
  co_await FadeToScene(load, fadeSeconds, failure, nothingMore);
}

}  // namespace game

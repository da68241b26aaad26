#include "game/flow/SceneChange.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineWait.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/devtools/SimulationEvents.h"
#include "game/ui/UISystem.h"

namespace game {
namespace {

constexpr float kFadeBackSeconds = 1.0f;

}  // namespace

bool IsSceneChangeUnderWay(const engine::SceneManager& scenes) {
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
  if (load->HasError()) {
    engine::Log::Error(failure + ": " + load->Error());
    return nullptr;
  }
  return load;
}

std::shared_ptr<engine::SceneLoadOperation> BeginSceneChange(const std::string& sceneName,
                                                             const std::string& failure) {
  auto load = RequestScene(sceneName, engine::LoadSceneMode::Single, failure);
  if (load) load->SetAllowSceneActivation(false);
  return load;
}

engine::Routine FadeToScene(std::shared_ptr<engine::SceneLoadOperation> load, float fadeSeconds,
                            std::string failure, std::function<void()> whenCovered) {
  if (UISystem* ui = UISystem::Get(); ui && ui->IsSetuped()) {
    engine::TweenPtr fade = ui->FadeOut(fadeSeconds);
    std::function<bool()> coveredOrFailed = [fade, load] {
      return load->IsDone() || !fade || !fade->IsActive() || fade->IsComplete();
    };
    co_await engine::WaitUntil(coveredOrFailed);
  }
  if (!load->IsDone()) {
    if (whenCovered) whenCovered();
    load->SetAllowSceneActivation(true);
    std::function<bool()> done = [load] { return load->IsDone(); };
    co_await engine::WaitUntil(done);
  }
  if (!load->HasError()) co_return;
  engine::Log::Error(failure + ": " + load->Error());
  if (UISystem* ui = UISystem::Get(); ui && ui->IsSetuped()) ui->FadeIn(kFadeBackSeconds);
}

}  // namespace game

/*
 * Takes a puzzle stage from its loading to the change to the next scene in one routine,
 * StageRoutine. It loads the windows, gathers the cars and starts the subscriptions, then tests
 * the couplings once per frame. When the test passes, CelebrateClear notifies the subscribers of
 * OnClear, saves and starts the effects. The routine then shows either the reward figure or one of
 * three windows chosen by connectCount, which the subscription from CountConnects has been
 * raising. If another scene change is already under way, it stops before that show.
 */
#include "game/flow/GameModePuzzle.h"

#include <functional>
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/RoutineWait.h"
#include "engine/rx/FrameStreams.h"
#include "engine/scene/SceneManager.h"
#include "game/audio/EffectManager.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/Analytics.h"
#include "game/flow/RailMapWatch.h"
#include "game/flow/SceneChange.h"
#include "game/flow/WindowScene.h"
#include "game/input/InputUtility.h"
#include "game/interaction/PlayerController.h"
#include "game/rail/RailTilemap.h"
#include "game/story/TextData.h"
#include "game/trains/Train.h"
#include "game/ui/UISystem.h"

namespace game {

void GameModePuzzle::Describe(engine::ComponentType<GameModePuzzle>& type) {
  type.Field("gohoubiModel", &GameModePuzzle::gohoubiModel);
  DescribeBase(type);
}

// The result indexes kClearWindows and kClearVoices, so a further grade needs an entry in both.
// For example 19 gives 0, 20 gives 1 and 50 gives 2.
int GameModePuzzle::GradeOf(int count) {
  if (count <= 19) return 0;
  if (count <= 49) return 1;
  return 2;
}

void GameModePuzzle::Start() { engine::StartRoutine(*this, StageRoutine()); }

void GameModePuzzle::OnDestroy() {
  // The celebration may have held the touches; they must not stay held after the stage.
  if (InputUtility* input = InputUtility::Get()) input->RemoveExclusive(GetGameObject());
  onClearSubject.OnCompleted();
  GameModeBase::OnDestroy();
}

engine::Routine GameModePuzzle::StageRoutine() {
  engine::World& world = GetWorld();
  auto& scenes = world.Service<engine::SceneManager>();

  world.SetTargetFrameRate(30);
  PlayStageBgm(0.25f);
  // Without a UI layer or a text table at all (headless tools) there is nothing to wait for.
  co_await engine::WaitUntil([] {
    const UISystem* ui = UISystem::Get();
    const TextData* texts = TextData::Get();
    return (!ui || ui->IsSetuped()) && (!texts || texts->IsSetuped());
  });

  WidenBackground();
  co_await LoadWindow("StageUI");
  // The lists have to be filled before WatchRailMap, CountConnects and CheckClear read them; with
  // an empty colorTrains the check would pass at once.
  CollectTrains();

  if (EasyMode) {
    co_await LoadWindow("StageUI_Easy");
    for (const auto& car : trains) {
      if (Train* train = car.Get()) train->SetIsManipulator(true);
    }
  } else {
    co_await LoadWindow("StageUI_Start");
  }

  if (UISystem* ui = UISystem::Get(); ui && ui->IsSetuped()) ui->FadeIn(1.0f);
  WatchRailMap();
  CountConnects();

  co_await engine::NextFrame();
  while (!(isClear = CheckClear())) co_await engine::NextFrame();

  CelebrateClear();
  co_await engine::WaitSeconds(2.3f);

  // The child already pressed a button that leaves the stage: no more celebration.
  if (IsSceneChangeUnderWay(scenes)) {
    EasyMode = false;
    co_return;
  }

  if (gohoubiModel.Get()) {
    scenes.LoadSceneAsync("StageUI_Gohoubi", engine::LoadSceneMode::Additive);
    co_await engine::WaitSeconds(1.0f);
    if (engine::GameObject* model = gohoubiModel.Get()) {
      const auto& screen = world.Service<engine::Screen>();
      baseAspect = kBaseAspect;
      // Height over width, so 16:9 is 0.5625 and 4:3 is 0.75; the latter multiplies the local z by
      // 0.75 / 0.5625 = 1.33, for example from 3 to 4.
      nowAspect = static_cast<float>(screen.Height()) / static_cast<float>(screen.Width());
      // On screens narrower than 16:9 the figure is pushed back so that it fits.
      if (nowAspect > baseAspect) {
        engine::Vector3 position = model->GetTransform().LocalPosition();
        position.z *= nowAspect / baseAspect;
        model->GetTransform().SetLocalPosition(position);
      }
      model->SetActive(true);
      if (auto* animator = model->GetComponentInChildren<engine::Animator>()) {
        animator->Play("Gohoubi01");
        animator->SetInteger("State", -1);
      }
    }
    // Held for the 3 + 4 seconds of the figure's show and released below; OnDestroy releases it if
    // the stage goes away in between.
    if (InputUtility* input = InputUtility::Get()) input->PushExclusive(GetGameObject());
    co_await engine::WaitSeconds(3.0f);
    if (EffectManager* effects = EffectManager::Get()) effects->PlayVoice("OutGameClear01", 0.8f);
    co_await engine::WaitSeconds(4.0f);
    if (InputUtility* input = InputUtility::Get()) input->RemoveExclusive(GetGameObject());
  } else {
    // Read only now, so couplings made during the 2.3 seconds after the clear still count.
    grade = GradeOf(connectCount);
    co_await LoadWindow(kClearWindows[static_cast<size_t>(grade)]);
    if (EffectManager* effects = EffectManager::Get()) {
      effects->PlayVoice(kClearVoices[static_cast<size_t>(grade)], 0.8f);
    }
    co_await engine::WaitSeconds(0.8f);
    if (EffectManager* effects = EffectManager::Get()) effects->PlaySe("SoundStamp", 1.0f);
    co_await engine::WaitSeconds(2.0f);
  }

  EasyMode = false;
  // The hearts the child gathered during the celebration.
  if (!ReplayMode) {
    if (PlayerController* controller = player.Get()) controller->SaveTenderHeartPoint();
  }
  co_await TransitScene(GetNextStageName());

  // Still here: the next scene never came and the stage shows again. Its window brings
  // back the way out, so the child is not left on a stage without one.
  if (!IsSceneChangeUnderWay(scenes) && !scenes.GetSceneByName("StageUI")) {
    co_await LoadWindow("StageUI");
  }
}

engine::Routine GameModePuzzle::LoadWindow(std::string sceneName) {
  return LoadWindowScene(std::move(sceneName), "puzzle stage");
}

void GameModePuzzle::WidenBackground() {
  engine::GameObject* source = GetWorld().Find("BgGrassField");
  if (!source) {
    engine::Log::Error("The puzzle stage has no object named 'BgGrassField' to widen");
    return;
  }
  const engine::Transform& from = source->GetTransform();
  // Three identical strips side by side: one copy to the left, one to the right.
  for (const float side : {-1.0f, 1.0f}) {
    engine::GameObject& copy = GetWorld().CreateGameObject(source->Name(), &source->GetScene());
    copy.SetTag(source->Tag());
    copy.SetLayer(source->Layer());
    engine::Transform& to = copy.GetTransform();
    to.SetParent(from.Parent(), false);
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    // The strip width is multiplied by the scale, so the scale must be set first: at scale 2 the
    // copies stand 10.21666 to either side.
    to.SetPosition(from.Position() +
                   engine::Vector3(side * kBgStripWidth * to.LocalScale().x, 0.0f, 0.0f));
  }
}

// Builds two views of the same cars: trains holds them all, colorTrains splits them by colour.
// Colours 1, 2, 1 give two groups, with two cars and one.
void GameModePuzzle::CollectTrains() {
  trains.clear();
  colorTrains.clear();
  for (Train* train : GetWorld().FindObjectsOfType<Train>()) {
    trains.emplace_back(train);
    ColorGroup* group = nullptr;
    for (auto& g : colorTrains) {
      if (g.colorType == train->TrainColorType()) group = &g;
    }
    // emplace_back can move the groups in memory, so the pointer is good only for this pass of the
    // loop and is looked up afresh for the next car.
    if (!group) group = &colorTrains.emplace_back(ColorGroup{train->TrainColorType(), {}});
    group->cars.emplace_back(train);
  }
}

// Has to run before CelebrateClear, since a subject does not repeat a past value to a late
// subscriber. The Ref lets the callback do nothing when the map is gone.
void GameModePuzzle::WatchRailMap() {
  engine::Ref<RailTilemap> rail = WatchTrainsOnRailMap(*this, trains);
  if (!rail) return;
  OnClear().TakeUntilDestroy(*this).Subscribe([rail] {
    if (RailTilemap* live = rail.Get()) live->MovableOutside();
  });
}

// Counts notifications from the cars known now; a car that appears later is not heard. The
// callback can use this because TakeUntilDestroy ends the subscription with the mode.
void GameModePuzzle::CountConnects() {
  connectCount = 0;
  std::vector<engine::rx::Observable<engine::rx::Unit>> connects;
  for (const auto& car : trains) {
    if (const Train* train = car.Get()) connects.push_back(train->OnConnect().AsUnit());
  }
  engine::rx::Merge(std::move(connects)).TakeUntilDestroy(*this).Subscribe([this] {
    ++connectCount;
  });
}

// An unbroken run has exactly two ends. Three cars in a row give 2 and pass, two separate pairs
// give 4 and fail, and a closed ring gives 0 and fails.
bool GameModePuzzle::IsOneRun(std::span<const Train* const> cars) {
  // A single car of a colour needs no partner.
  if (cars.size() <= 1) return true;
  int runEnds = 0;
  for (const Train* train : cars) {
    if (train->IsSingleSameColor()) return false;
    if (train->IsConnectSameColorOne()) ++runEnds;
  }
  return runEnds == 2;
}

// Cars that no longer exist are left out before the test, so a group with one car left, or none,
// counts as done.
bool GameModePuzzle::CheckClear() const {
  for (const auto& group : colorTrains) {
    std::vector<const Train*> cars;
    for (const auto& car : group.cars) {
      if (const Train* train = car.Get()) cars.push_back(train);
    }
    if (!IsOneRun(cars)) return false;
  }
  return true;
}

// Does what belongs to the moment of the clear, without waiting. player is looked up here because
// both this save and the later one in StageRoutine use it; SaveStageNo runs even when it is
// missing.
void GameModePuzzle::CelebrateClear() {
  if (!ReplayMode) GetWorld().Service<engine::SceneManager>().UnloadSceneAsync("StageUI");
  onClearSubject.OnNext(engine::rx::Unit{});
  SimulationEvents::Emit("clear", {{"stage", CurrentStageNo}});

  engine::GameObject* playerObject = GetWorld().FindWithTag("Player");
  player = engine::Ref<PlayerController>(
      playerObject ? playerObject->GetComponent<PlayerController>() : nullptr);
  if (!player) engine::Log::Error("The puzzle stage has no player controller tagged 'Player'");

  if (!ReplayMode) {
    if (PlayerController* controller = player.Get()) controller->SaveTenderHeartPoint();
    SaveStageNo();
    if (gohoubiModel.Get()) {
      const int stageNo = CurrentStageNo;
      if (auto sent =
              Analytics::CustomEvent("ClearPuzzle" + std::to_string(stageNo), {{"stage", stageNo}});
          !sent) {
        engine::Log::Error(sent.ErrorMessage());
      }
    }
  }

  for (const auto& car : trains) {
    if (Train* train = car.Get()) train->BeginClear();
  }

  if (EffectManager* effects = EffectManager::Get()) {
    if (engine::Camera* camera = engine::Camera::Main()) {
      effects->PlayEffect("EffectClear", camera->GetTransform());
    }
    effects->PlaySe("SoundCracker", 0.3f);
    effects->PlaySe("SoundClappingHands", 1.0f);
  }
}

}  // namespace game

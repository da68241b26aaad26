/*
 * Collects the chain behind the lead car once, hangs the text panels on some of its cars and then
 * steers every car to the left, frame by frame, until the last one is past kEndX. The list must be
 * filled before AttachPanels and the loop, as both index or walk it. It is not rebuilt when the
 * child uncouples cars, so the parade still ends with the car that stood last at the start.
 * Afterwards the epilogue is loaded, unless another scene change is already running.
 */
#include "game/flow/GameModeEnding.h"

#include <limits>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Preferences.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/RoutineWait.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "game/audio/EffectManager.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/Analytics.h"
#include "game/flow/SceneChange.h"
#include "game/flow/WindowScene.h"
#include "game/trains/Train.h"
#include "game/trains/TrainAdvanceState.h"
#include "game/trains/TrainCoastingState.h"
#include "game/trains/TrainNeutralState.h"
#include "game/ui/UISystem.h"

namespace game {

using engine::Vector3;

namespace {

constexpr float kNoMinimumSpeed = std::numeric_limits<float>::max();
constexpr float kFadeInSeconds = 1.0f;
constexpr float kLeaveSeconds = 3.0f;
constexpr float kBgmVolume = 0.2f;

}  // namespace

void GameModeEnding::Describe(engine::ComponentType<GameModeEnding>& type) {
  type.Field("topTrain", &GameModeEnding::topTrain).Field("text", &GameModeEnding::text);
  DescribeBase(type);
}

void GameModeEnding::Start() { engine::StartRoutine(*this, EndingRoutine()); }

void GameModeEnding::OnDestroy() {
  // Undoes the NeverSleep set by the routine, also when the scene is left early through the menu.
  // The base call after it removes the train colour provider.
  GetWorld().Service<engine::Screen>().SetSleepTimeout(engine::Screen::SystemSetting);
  GameModeBase::OnDestroy();
}

bool GameModeEnding::IsParadeOver() const {
  // An empty list or a destroyed last car counts as over, so a scene without a lead car goes
  // straight on to the epilogue.
  const Train* last = trains.empty() ? nullptr : trains.back().Get();
  return !last || last->GetTransform().Position().x <= kEndX;
}

void GameModeEnding::ParadeStep(Train& t) {
  // One advancing car anywhere in the chain exempts the whole chain from the push. Each car is
  // stepped by its own call, so this call stops only its own car.
  for (const Train* car : t.GetEnumerator()) {
    if (!car->IsState<TrainAdvanceState>()) continue;
    // The child holds this chain: it goes where the finger takes it.
    if (t.IsState<TrainCoastingState>()) t.StopMove(false);
    return;
  }
  CharacterMovement& movement = t.Movement();
  // An end car has a neighbour on one side only, so whichever exists tells the direction: the end
  // is the left one when its x is smaller than the neighbour's. A single car has no neighbour and
  // is let through by IsSingle instead.
  const Train* next = t.FrontTrain() ? t.FrontTrain() : t.BackTrain();
  const bool leftEnd =
      next && t.IsTerminal() && t.GetTransform().Position().x < next->GetTransform().Position().x;
  if (!t.IsSingle() && !leftEnd) {
    // Pulled along by its chain.
    movement.CoastingMinSpeed = kNoMinimumSpeed;
    return;
  }
  Vector3 velocity = movement.MovementVelocity;
  // With kPush at 0.01, a car moving right at 0.05 is left alone, while one at 0.005 is pushed to
  // -0.005 and turns left.
  if (velocity.x >= kPush) {
    // Rolling right, as the child sent it: let it run out.
    movement.CoastingMinSpeed = kNoMinimumSpeed;
    return;
  }
  velocity.x -= kPush;
  movement.MovementVelocity = velocity;
  movement.CoastingMinSpeed = kParadeSpeed;
  // A car at rest does not move by its velocity alone being set, so it is put into coasting; a car
  // in another state just keeps the new velocity.
  if (t.IsState<TrainNeutralState>()) t.BeginCoasting(velocity);
}

engine::Routine GameModeEnding::EndingRoutine() {
  engine::World& world = GetWorld();
  world.SetTargetFrameRate(30);
  if (EffectManager* effects = EffectManager::Get()) {
    effects->PlayBgm("SoundBgmMountain02", true, kBgmVolume);
  }
  world.Service<engine::Screen>().SetSleepTimeout(engine::Screen::NeverSleep);
  // Without a UI layer at all (headless tools) there is nothing to wait for.
  co_await engine::WaitUntil([] {
    const UISystem* ui = UISystem::Get();
    return !ui || ui->IsSetuped();
  });

  // The order is that of the lead car's enumeration, and the panel positions and the end test
  // depend on it.
  trains.clear();
  if (Train* top = topTrain.Get()) {
    for (Train* car : top->GetEnumerator()) trains.emplace_back(car);
  } else {
    engine::Log::Error("The ending has no lead car (topTrain): there is no parade");
  }
  for (const auto& car : trains) {
    if (Train* train = car.Get()) train->SetIsManipulator(true);
  }
  AttachPanels();

  // Loaded before the fade-in, and only for a child whose stored "StampedNext" is 800 or more.
  if (engine::Preferences::Instance().GetInt("StampedNext", 0) >= kWatchedAgainStage) {
    co_await LoadWindowScene("StageUI", "ending");
  }

  if (auto sent = Analytics::CustomEvent("BeginEnding"); !sent) {
    engine::Log::Error(sent.ErrorMessage());
  }
  if (UISystem* ui = UISystem::Get(); ui && ui->IsSetuped()) ui->FadeIn(kFadeInSeconds);
  // Only the lead car is started here; the loop below gives the others their part from its first
  // pass on.
  if (Train* top = topTrain.Get()) {
    top->Movement().CoastingMinSpeed = kParadeSpeed;
    top->BeginCoasting(Vector3(-kParadeSpeed, 0.0f, 0.0f));
  }
  SimulationEvents::Emit("parade_start", {{"cars", static_cast<int>(trains.size())}});

  while (!IsParadeOver()) {
    // The Refs are checked again on every frame because a car may be destroyed during the parade.
    for (const auto& car : trains) {
      if (Train* train = car.Get()) ParadeStep(*train);
    }
    co_await engine::NextFrame();
  }
  SimulationEvents::Emit("parade_end", {});

  auto& scenes = world.Service<engine::SceneManager>();
  // The child is leaving through the stage menu.
  if (IsSceneChangeUnderWay(scenes)) co_return;
  if (EffectManager* effects = EffectManager::Get()) effects->StopBgm(kLeaveSeconds);
  const std::string failure = "Scene transition to 'Epilogue' failed";
  if (auto load = BeginSceneChange("Epilogue", failure)) {
    co_await FadeToScene(load, kLeaveSeconds, failure, {});
  }
}

void GameModeEnding::AttachPanels() {
  canvass.clear();
  if (engine::GameObject* holder = text.Get()) {
    const engine::Transform& parent = holder->GetTransform();
    for (int i = 0; i < parent.ChildCount(); ++i) {
      engine::GameObject& child = parent.GetChild(i).GetGameObject();
      // Only direct children with a Canvas become panels, and their order under the holder decides
      // which car each one gets.
      if (child.GetComponent<engine::Canvas>()) canvass.emplace_back(child);
    }
  }
  for (size_t i = 0; i < canvass.size(); ++i) {
    // Panel 0 gets car 0 * 7 + 3 = 3, panel 1 car 10, panel 2 car 17. In a chain of 12 cars the
    // third panel finds no car and the loop ends, since later panels would need still higher
    // indices.
    const size_t index = i * kPanelCarStep + kPanelFirstCar;
    Train* car = index < trains.size() ? trains[index].Get() : nullptr;
    engine::GameObject* canvas = canvass[i].Get();
    if (!car || !canvas) break;
    engine::Transform* bone = car->Movement().BoneRoot();
    if (!bone) {
      engine::Log::Error("The ending's car '" + car->GetGameObject().Name() +
                         "' has no body bone: its panel rides on the car itself");
      bone = &car->GetTransform();
    }
    engine::Transform& panel = canvas->GetTransform();
    // The rotation is matched before parenting, and the local position is set after it, so that
    // the offset is measured from the bone.
    panel.SetRotation(bone->Rotation());
    panel.SetParent(bone, true);
    panel.SetLocalPosition(Vector3(kPanelX, kPanelY, 0.0f));
    SimulationEvents::Emit("panel_attach", {{"panel", canvas->Name()},
                                            {"car", car->GetGameObject().Name()},
                                            {"index", static_cast<int>(index)}});
  }
}

}  // namespace game

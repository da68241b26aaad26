#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/scene/ComponentType.h"
#include "game/flow/GameModeBase.h"

namespace game {

class PlayerController;
class Train;

// The game mode of a puzzle stage: prepares the stage, watches every frame for the clear
// (each colour with two or more cars coupled into one run), then celebrates by how much
// coupling the child did, saves progress and goes on to the next stage.
class GameModePuzzle : public GameModeBase {
 public:
  // The scene object of the mode, by which stage objects find it.
  static constexpr const char* kObjectName = "GameMode";
  // Width of one background strip of the shipped content.
  static constexpr float kBgStripWidth = 5.10833f;
  static constexpr float kBaseAspect = 0.5625f;
  static constexpr std::array<const char*, 3> kClearWindows = {"StageUI_Clear1", "StageUI_Clear2",
                                                               "StageUI_Clear3"};
  static constexpr std::array<const char*, 3> kClearVoices = {"OutGameClear05", "OutGameClear03",
                                                              "OutGameClear02"};

  // Scene fields: gohoubiModel, and the base fields.
  static void Describe(engine::ComponentType<GameModePuzzle>& type);

  // Fires once when the stage is cleared.
  engine::rx::Observable<engine::rx::Unit> OnClear() const { return onClearSubject.AsObservable(); }

  // The celebration grade of a number of coupling notifications: 0 up to 19, 1 up to 49,
  // 2 from 50.
  static int GradeOf(int connectCount);

  // The cars of one colour stand coupled in one unbroken run (or there is one car).
  static bool IsOneRun(std::span<const Train* const> cars);

  int ConnectCount() const { return connectCount; }
  // The result of the latest clear check.
  bool IsClear() const { return isClear; }

  void Start() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "GameModePuzzle"; }

 private:
  struct ColorGroup {
    int colorType = -1;
    std::vector<engine::Ref<Train>> cars;
  };

  engine::Routine StageRoutine();
  // Loads a window scene over the stage and waits until it is there.
  engine::Routine LoadWindow(std::string sceneName);
  void WidenBackground();
  void CollectTrains();
  void WatchRailMap();
  void CountConnects();
  bool CheckClear() const;
  void CelebrateClear();

  engine::rx::Subject<engine::rx::Unit> onClearSubject;
  engine::Ref<engine::GameObject> gohoubiModel;

  engine::Ref<PlayerController> player;
  std::vector<engine::Ref<Train>> trains;
  std::vector<ColorGroup> colorTrains;
  int connectCount = 0;
  bool isClear = false;
  int grade = 0;
  float baseAspect = kBaseAspect;
  float nowAspect = kBaseAspect;
};

}  // namespace game

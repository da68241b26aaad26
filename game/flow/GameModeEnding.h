#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/ComponentType.h"
#include "game/flow/GameModeBase.h"

namespace game {

class Train;

// The game mode of "Ending": every train the child has met stands coupled behind
// `topTrain` and rolls off to the left as a parade, carrying the text panels under
// `text`, while the child may still grab and uncouple any car. Once the last car is off
// the screen the scene fades into the epilogue. The screen stays awake while it runs.
class GameModeEnding : public GameModeBase {
 public:
  // The last car has left the shipped camera's view here.
  static constexpr float kEndX = -8.3f;
  static constexpr float kParadeSpeed = 0.08f;
  // How much harder every loose car and chain leader is pushed left each frame.
  static constexpr float kPush = 0.01f;
  // Panels ride on cars 3, 10, 17 ... of the chain.
  static constexpr int kPanelFirstCar = 3;
  static constexpr int kPanelCarStep = 7;
  static constexpr float kPanelX = 0.75f;
  static constexpr float kPanelY = 0.5f;
  // "StampedNext" from here on: the whole tale was finished before.
  static constexpr int kWatchedAgainStage = 800;

  // Scene fields: topTrain, text, and the base fields.
  static void Describe(engine::ComponentType<GameModeEnding>& type);

  // One frame of the parade for one car: a chain the child drives stops coasting; a
  // loose car or the left end of a chain is pushed further left unless it rolls right;
  // every other car follows its chain.
  static void ParadeStep(Train& t);

  // The parade chain as the lead car enumerates it, once the routine has begun.
  const std::vector<engine::Ref<Train>>& Trains() const { return trains; }
  // The last car of the chain is past kEndX (or gone).
  bool IsParadeOver() const;

  void Start() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "GameModeEnding"; }

 private:
  engine::Routine EndingRoutine();
  void AttachPanels();

  engine::Ref<Train> topTrain;
  engine::Ref<engine::GameObject> text;

  std::vector<engine::Ref<Train>> trains;
  std::vector<engine::Ref<engine::GameObject>> canvass;
};

}  // namespace game

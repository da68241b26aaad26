#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/ComponentType.h"
#include "engine/timeline/TimelinePlayer.h"
#include "engine/tween/Tween.h"
#include "game/flow/GameModeBase.h"

namespace game {

class Train;

// The game mode of the prologue: a title card, then narrated lines typed out while a
// timeline plays the scene. The timeline counts its marks with NextSequence and may stop
// itself until the child has moved the main character far enough or coupled a car to
// it; meanwhile the child has the trains, otherwise the mode holds the touches.
class GameModePrologue : public GameModeBase {
 public:
  static constexpr const char* kBgm = "SoundBgmMountain01";
  static constexpr float kBgmVolume = 0.2f;
  static constexpr float kVoiceVolume = 0.8f;
  static constexpr float kTitleFadeSeconds = 1.5f;
  static constexpr float kTitleHoldSeconds = 3.0f;
  static constexpr float kLinePauseSeconds = 1.5f;

  // Scene fields: textIds, textUI, textCenterUI, mainCharacter, collision, timeline, and
  // the base fields; the timeline may call NextSequence, WaitMainCharacterMove (a world
  // x) and WaitMainCharacterConnect (whether the child keeps the trains afterwards).
  static void Describe(engine::ComponentType<GameModePrologue>& type);

  // The timeline passed a mark: the next line may begin.
  void NextSequence();
  // Pauses the timeline and gives the child the trains until the main character stands
  // further right than x.
  void WaitMainCharacterMove(float x);
  // Pauses the timeline and gives the child the trains until a car is coupled to the
  // main character's chain; with isContinuInput the child keeps them afterwards.
  void WaitMainCharacterConnect(bool isContinuInput);

  int SequenceNo() const { return sequenceNo; }

  // What the stopped timeline waits for the child to do, while it waits.
  enum class ChildTask { None, Move, Connect };
  ChildTask WaitingFor() const { return waitingFor_; }
  // With ChildTask::Move: the world x the main character has to pass.
  float MoveTargetX() const { return moveTargetX_; }
  Train* MainCharacter() const { return mainCharacter.Get(); }

  void Start() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "GameModePrologue"; }

 private:
  engine::Routine PrologueRoutine();
  void ShowTitleCard();
  void PlayTitleCard();
  // The child gets the trains: the timeline stops and the mode lets go of the touches.
  void HandOver(const char* waitingFor);
  // The timeline goes on; with takeInput the mode holds the touches again.
  void TakeBack(bool takeInput);
  void HoldTouches();
  void ReleaseTouches();
  int ChainLength() const;

  std::vector<std::string> textIds;
  engine::Ref<engine::GameObject> textUI;
  engine::Ref<engine::GameObject> textCenterUI;
  engine::Ref<Train> mainCharacter;
  engine::Ref<engine::GameObject> collision;
  engine::Ref<engine::TimelinePlayer> timeline;
  int sequenceNo = 0;

  engine::TweenPtr titleFade;
  ChildTask waitingFor_ = ChildTask::None;
  float moveTargetX_ = 0.0f;
};

}  // namespace game

#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "game/trains/TrainBaseState.h"
#include "game/trains/TrainEnumerator.h"

namespace game {

// State 3: the pulled end car of a dragged chain stands on a junction and the finger
// chooses the branch. The car itself stays where it entered; only the models of it and
// the cars behind it are shown along the chosen branch, `VirtualOffset` from the junction
// centre, so the child sees the train lean into the branch while it can still change its
// mind. The state ends when the finger commits to a branch (the junction is locked), pulls
// back over 10 frames, or lifts; each time the real car first moves to the shown point.
//
// Screen points are pixels; screen distances scale with the screen height (720 design
// pixels).
class TrainJunctionState : public TrainBaseState {
 public:
  static constexpr float kMaxVirtualOffset = 3.0f;

  // Signed distance of the shown car from the junction centre along the chosen branch.
  float VirtualOffset = 0.0f;
  // Rail point at VirtualOffset along the chosen branch.
  engine::Vector3 VirtualTargetLocation;

  // Moves the real car (and its chain) to the shown point; the car the drag goes on with.
  Train* MoveVirtualToReal();
  // The finger has clearly gone into a branch.
  bool IsDetermineDirection() const;
  // The chain from this car, already standing on it; further steps yield the cars behind.
  TrainEnumerator GetTrainChain() const;

  const std::vector<engine::Vector3>& MovableLocations() const { return movableLocations; }
  const std::vector<engine::Vector2>& CheckPositions() const { return checkPositions; }
  engine::Vector3 TileLocation() const { return tileLocation; }
  engine::Vector2 TilePosition() const { return tilePosition; }
  int MovableDirIndex() const { return movableDirIndex; }
  // How much the shown models lag behind their targets, 0 to 1.
  float DelayRate() const { return delayRate; }

  std::string TypeName() const override { return "TrainJunctionState"; }

 protected:
  void SetupSubscriptions() override;

 private:
  void Setup();
  void ChooseBranch();
  void RestartLagOnChange();
  void Begin();
  void VirtualMove();
  void CommitTest();
  void PullBackTest();
  void ReleaseTest();

  std::vector<engine::Vector3> movableLocations;
  std::vector<engine::Vector2> checkPositions;
  engine::Vector3 tileLocation;
  engine::Vector2 tilePosition;
  int movableDirIndex = 0;
  float delayRate = 0.0f;

  // One visit.
  engine::Vector3 beginOffset;
  engine::Vector3 offset;
  engine::TweenPtr delayTween;
  std::deque<float> offsetWindow;
  bool pulledBack = false;
  // The branch index last seen by the lag handler, kept across visits.
  std::optional<int> seenDirIndex;
};

}  // namespace game

#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/rx/Subscription.h"
#include "game/rail/TileParam.h"
#include "game/trains/TrainEnumerator.h"

namespace game {

class RailTilemap;
class Train;

// The movement of one train car along the rails, owned by the car. Moves the car one step
// at a time with collision checks, decides which car of a dragged chain leads and in which
// order the chain is walked, and pulls the followers behind the leader. A move rattles the
// car's body when it crosses the coarse world grid, leaves wind on the rail grid and
// records junction occupancy.
//
// Speeds and distances are world units per frame.
class CharacterMovement {
 public:
  // --- set and read by the train states and the input side
  float Radius = 0.0f;
  engine::Vector3 TouchLocation;
  engine::Vector3 TouchDeltaMove;
  int TouchIndex = 0;
  engine::Vector3 MovementVelocity;
  engine::Vector3 MovementDirection;
  float CoastingMinSpeed = 0.15f;
  bool IsAIMove = false;

  CharacterMovement() = default;
  CharacterMovement(const CharacterMovement&) = delete;
  CharacterMovement& operator=(const CharacterMovement&) = delete;
  ~CharacterMovement();

  // Binds to the car object and the stage's rail grid, snapping the car onto its rail
  // cell. The velocity decays by 0.86 every frame from then on.
  void Initialize(engine::Transform& characterTransform, float radius);

  float Speed() const { return MovementVelocity.Magnitude(); }
  engine::Transform* BoneRoot() const { return boneRoot.Get(); }
  RailTilemap* Rail() const { return railTilemap.Get(); }

  // Where the car's model stands; setting it moves the model (child 0 of the car).
  engine::Vector3 ModelLocation() const { return modelLocation; }
  void SetModelLocation(engine::Vector3 location);
  float ModelOffsetX() const { return modelOffsetX; }
  void SetModelOffsetX(float offset);

  void ResetTopTrain(Train* top);
  // The chain of this car, walked from the car that leads the drag, and the pull speed.
  TrainEnumerator GetTrainChain(engine::Vector3 touchOffset, float& speed, bool isChangeDirPlay);
  // One step of this car; a car it ran into when coupling with it is possible.
  Train* MoveOnRail(engine::Vector3 moveDirection, float speed, bool isCheckJunction,
                    bool isCheckCollision);
  // Pulls the cars after prevTrain (the walk stands on the first of them); true when the
  // chain was split because a car further back is dragged by another finger.
  bool MoveNextTrain(TrainEnumerator& trainChain, Train& prevTrain, bool hasAdvenceTrain);
  // Unit direction from an end car at endLocation towards the point one unit on along its
  // rails, away from its neighbour at behindLocation; zero where they lead nowhere (a
  // buffer stop). On a bend this parts from the line between the two cars; short of a
  // square corner's centre it already leans round the corner.
  engine::Vector3 GetLeadDirection(engine::Vector3 endLocation, engine::Vector3 behindLocation);

  engine::Vector3 GetLocationOnRail(engine::Vector3 currentLocation, engine::Vector3 moveDirection,
                                    float speed, bool isCheckJunction);
  engine::Vector3 GetLocationOnRail3(engine::Vector3 currentLocation, engine::Vector3 moveDirection,
                                     float speed, bool isCheckJunction, bool isStopJunction);
  TileParam GetUnderTile() const;
  std::vector<engine::Vector3> GetMovableLocation(engine::Vector3 direction, float scale) const;
  void SetJunctionMovableDir(engine::Vector3 worldLocation, engine::Vector3 direction);
  void LockJunctionMovavleDir();
  bool IsLockJunctionMovavleDir() const;

 private:
  engine::Vector3 Position() const;
  Train* Own() const;
  void Rattle(bool withSound);

  engine::Ref<RailTilemap> railTilemap;
  engine::Ref<engine::Transform> transform;
  engine::Ref<engine::Transform> boneRoot;
  float boneRootDefaultY = 0.0f;
  engine::Ref<Train> nearIsTop;
  engine::Vector3 prevForwardDir;
  engine::Vector3 modelLocation;
  float modelOffsetX = 0.0f;
  engine::rx::Subscription velocityDecay_;
};

}  // namespace game

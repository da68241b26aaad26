#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3Int.h"

namespace game {

// The switch of one junction cell. Its directions are zero steps and its arrows empty
// until the arrow set has arrived.
struct JunctionParam {
  engine::Vector3Int movableDir;  // the selected branch
  engine::Vector3Int thisDir;     // the through direction
  engine::Ref<engine::GameObject> arrowSprite0;
  engine::Ref<engine::GameObject> arrowSprite1;
  engine::Vector3Int arrowSprite0dir;      // the branch arrowSprite0 points to
  engine::Ref<engine::Transform> onTrain;  // the train standing on the junction
  bool lockChange = false;                 // the branch is locked for that train (advisory)

  // A train on the junction may leave towards the selected branch or the through direction.
  bool IsMovable(engine::Vector3Int direction) const {
    return direction == movableDir || direction == thisDir;
  }
};

}  // namespace game

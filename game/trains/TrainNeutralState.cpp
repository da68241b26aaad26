#include "game/trains/TrainNeutralState.h"

#include "game/trains/Train.h"

namespace game {

void TrainNeutralState::UpdateAnimationState() {
  if (!train) return;
  // A chain that is still moving somewhere keeps its animators as they are.
  for (Train* car : train->GetEnumerator()) {
    if (car->GetStateId() != 0) return;
  }
  TrainBaseState::UpdateAnimationState();
}

}  // namespace game

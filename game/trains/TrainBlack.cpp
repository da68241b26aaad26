/*
 * Works out the manipulator answer from easy mode and the direct neighbours, not the stored flag.
 */
#include "game/trains/TrainBlack.h"

#include "game/flow/GameModeBase.h"

namespace game {

bool TrainBlack::IsManipulator() const {
  if (GameModeBase::EasyMode) return true;
  for (const Train* neighbor : {FrontTrain(), BackTrain()}) {
    if (neighbor && !neighbor->IsHead() && neighbor->TrainColorType() == TrainColorType()) {
      return true;
    }
  }
  // A single car ends here, both slots being null.
  return false;
}

}  // namespace game

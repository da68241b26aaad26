#pragma once

#include <string>

#include "engine/scene/ComponentType.h"
#include "game/trains/Train.h"

namespace game {

// A black car: it pulls only in easy mode or when coupled to a car of its own colour
// that is not a head car. Its own manipulator flag is not asked (the animator switch of
// the car still reads it).
class TrainBlack : public Train {
 public:
  static void Describe(engine::ComponentType<TrainBlack>& type) { DescribeFields(type); }

  std::string TypeName() const override { return "TrainBlack"; }
  bool IsManipulator() const override;
};

}  // namespace game

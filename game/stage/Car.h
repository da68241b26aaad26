#pragma once

#include <array>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/scene/ComponentType.h"
#include "game/interaction/DragTarget.h"

namespace game {

// A road vehicle the child drags along a straight road across the rails (along world z,
// between moveTop and moveBottom). Train cars block it: it stops a radius short of them.
class Car : public DragTarget {
 public:
  // Where the three feelers start, from the car's position: left, centre, right. A later
  // feeler's hit wins over an earlier one's.
  static constexpr std::array<engine::Vector3, 3> kRayOffsets = {{
      {-0.9f, 0.2f, 0.0f},
      {0.0f, 0.2f, 0.0f},
      {0.9f, 0.2f, 0.0f},
  }};
  static constexpr float kMinMove = 0.0001f;

  // Scene fields: moveTop, moveBottom.
  static void Describe(engine::ComponentType<Car>& type);

  // Takes the radius from the box collider.
  void Awake() override;
  // Lets go when the holding finger lifts.
  void Update() override;
  std::string TypeName() const override { return "Car"; }

  void DragMoveTo(int touchIndex, engine::Vector3 targetPos) override;

  // The finger that holds the car, -1 when it is free.
  int TouchIndex() const { return touchIndex_; }
  float Radius() const { return radius; }
  float MoveTop() const { return moveTop; }
  float MoveBottom() const { return moveBottom; }

 private:
  float moveTop = 0.0f;
  float moveBottom = 0.0f;
  float radius = 0.0f;
  int touchIndex_ = -1;
  engine::Vector3 beginOffset;
};

}  // namespace game

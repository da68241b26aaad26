/*
 * Moves a dragged car along a fixed segment and stops it at whatever its rays hit. DragMoveTo does
 * the moving and records the holding finger; Update polls that finger and frees the car when its
 * touch ends, so that the next drag takes a new grab offset.
 */
#include "game/stage/Car.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/foundation/LayerName.h"
#include "game/input/InputUtility.h"
#include "game/input/TouchInfo.h"
#include "game/rail/MathUtility.h"

namespace game {

using engine::Vector3;

void Car::Describe(engine::ComponentType<Car>& type) {
  type.Field("moveTop", &Car::moveTop).Field("moveBottom", &Car::moveBottom);
}

void Car::Awake() {
  const auto* box = GetComponent<engine::BoxCollider>();
  // Without a box the radius is 0 and the car's centre goes right up to the hit.
  radius = box ? box->size.y * 0.5f : 0.0f;
}

void Car::Update() {
  if (touchIndex_ < 0) return;
  const InputUtility* input = InputUtility::Get();
  if (input && input->GetTouch(touchIndex_, &GetGameObject()) == TouchInfo::Ended) {
    touchIndex_ = -1;
  }
}

void Car::DragMoveTo(int touchIndex, Vector3 targetPos) {
  engine::Transform& transform = GetTransform();
  const Vector3 position = transform.Position();
  // Taken only as a drag begins, so the car keeps its distance from the finger instead of jumping
  // to it.
  if (touchIndex_ == -1) beginOffset = position - targetPos;
  touchIndex_ = touchIndex;

  // The road runs along z at the car's own x and height: the car never moves sideways.
  const Vector3 p = MathUtility::GetNearLocationOnLine(targetPos + beginOffset,
                                                       Vector3(position.x, position.y, moveTop),
                                                       Vector3(position.x, position.y, moveBottom));
  const Vector3 d = p - position;
  const float length = d.Magnitude();
  // This also keeps the division below away from a zero length.
  if (length < kMinMove) return;

  const Vector3 direction = d / length;
  Vector3 next = p;
  const engine::Physics& physics = engine::Physics::Get();
  for (const Vector3& offset : kRayOffsets) {
    engine::RaycastHit hit;
    // The ray reaches one radius past the goal. With radius 1 and a move of 2 it is 3 long, and a
    // hit at 2.5 stops the car at 1.5.
    if (physics.Raycast(position + offset, direction, hit, length + radius, LayerName::TrainMask)) {
      next = hit.point - offset - direction * radius;
    }
  }
  transform.SetPosition(next);
}

}  // namespace game

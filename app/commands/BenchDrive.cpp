/*
 * Plays a fixed finger script on a running world, one frame per call. A grab frame picks a car and
 * fixes both ends of the drag; later frames derive the touch's phase and place from that stored
 * drag and the frame number alone, so the car's own motion does not bend the path.
 */
#include "app/commands/BenchDrive.h"

#include <utility>

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "game/trains/Train.h"

namespace app {
namespace {

// The finger lands on the car's body, not on the rail under it.
constexpr engine::Vector3 kGrabLift{0.0f, 0.5f, 0.0f};

}  // namespace

std::vector<engine::Touch> BenchDrive::TouchesAt(engine::World& world, int frame) {
  if (frame >= kFirstFrame && (frame - kFirstFrame) % kPeriod == 0) {
    drag_.reset();
    // Cars that can move: a drag of a chain without a manipulator only makes it tremble.
    auto cars = world.FindObjectsOfType<game::Train>();
    std::vector<game::Train*> movable;
    for (game::Train* car : cars) {
      if (car->HasManipulatorInChain()) movable.push_back(car);
    }
    if (!movable.empty()) cars = std::move(movable);
    if (!cars.empty()) {
      const int n = static_cast<int>(cars.size());
      // The drag number picks car and direction: with 3 cars, drag 4 takes car 1 and pulls left,
      // because 4 / 3 = 1 is odd.
      const int k = drags_++;
      const game::Train& car = *cars[static_cast<size_t>(k % n)];
      const float direction = (k / n) % 2 == 0 ? 1.0f : -1.0f;
      Drag drag;
      drag.start = frame;
      drag.hold = k % 2 == 0 ? kHold : 0;
      drag.from = car.GetTransform().Position() + kGrabLift;
      drag.to = drag.from + engine::Vector3{direction * kReach, 0.0f, 0.0f};
      drag_ = drag;
    }
  }
  if (!drag_) return {};
  // Without a main camera the frame has no touch, but the drag's clock runs on.
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return {};

  // With a hold of 3, step 0 is Began, 1 to 14 Moved, 15 to 17 Stationary, 18 Ended, and 19 clears
  // the drag.
  const int step = frame - drag_->start;
  engine::Touch touch;
  touch.fingerId = 0;
  engine::Vector3 at = drag_->to;
  if (step == 0) {
    touch.phase = engine::TouchPhase::Began;
    at = drag_->from;
  } else if (step < kDragFrames) {
    touch.phase = engine::TouchPhase::Moved;
    // Dividing by 14, not 15, puts the last Moved exactly on the end point.
    const float t = static_cast<float>(step) / static_cast<float>(kDragFrames - 1);
    at = engine::Vector3::Lerp(drag_->from, drag_->to, t);
  } else if (step < kDragFrames + drag_->hold) {
    touch.phase = engine::TouchPhase::Stationary;
  } else if (step == kDragFrames + drag_->hold) {
    touch.phase = engine::TouchPhase::Ended;
  } else {
    drag_.reset();
    return {};
  }
  const engine::Vector3 screen = camera->WorldToScreenPoint(at);
  touch.position = engine::Vector2{screen.x, screen.y};
  return {touch};
}

}  // namespace app

/*
 * Turns each finger's touch phases into grabs, drags, flicks and hearts, and finger 0's into
 * camera zoom and pan as well. On a touch down, Grab casts a ray and sets the finger's feeding and
 * measuring flags; while they are set, later ticks send ground points to DragStep and FlickStep,
 * and Release uses the flick that FlickStep left. TickZoom runs before finger 0's own handling and
 * relies on the corners taken in Start. Held objects sit in Ref and are looked up again after
 * calls into game code, which may have removed them.
 */
#include "game/interaction/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/math/MathF.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Preferences.h"
#include "engine/tween/Tweens.h"
#include "game/audio/EffectManager.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/GameModeBase.h"
#include "game/interaction/DragTarget.h"
#include "game/interaction/TouchTarget.h"
#include "game/rail/MathUtility.h"
#include "game/trains/Train.h"

namespace game {

using engine::Vector3;

namespace {

constexpr float kHeartTilt = 70.0f;
constexpr float kSetHeartLift = 0.2f;
// World units per design pixel. It is negative so that the camera moves against the finger and the
// ground seems to follow it: 100 design pixels move the camera by -0.7.
constexpr float kPanRate = -0.007f;
constexpr float kDesignWidth = 1280.0f;
constexpr float kDesignHeight = 720.0f;

// Where the ray meets the ground (height 0). A ray parallel to the ground never does; it
// gives the point below its origin rather than a point at infinity.
Vector3 GroundPoint(const engine::Ray& ray) {
  if (std::fabs(ray.direction.y) < 1e-6f) return {ray.origin.x, 0.0f, ray.origin.z};
  // From height 10 with direction.y -0.5 the factor is -20, so the point lies 20 direction lengths
  // ahead, at height 0. A ray that points upward from above the ground gives a point behind its
  // origin.
  return ray.origin - ray.direction * (ray.origin.y / ray.direction.y);
}

engine::Ray ScreenRay(const engine::Camera& camera, Vector3 screen) {
  return camera.ScreenPointToRay(engine::Vector2{screen.x, screen.y});
}

// Without a box collider the height is 0, so PlayHeart measures from the object's own position.
float BoxHeight(const engine::GameObject& obj) {
  const auto* box = obj.GetComponent<engine::BoxCollider>();
  return box ? box->size.y : 0.0f;
}

// Of the hits, the one whose box centre is nearest its hit point; the earlier of equals.
const engine::RaycastHit* NearestToCentre(const std::vector<const engine::RaycastHit*>& hits) {
  const engine::RaycastHit* best = nullptr;
  float bestDistance = 0.0f;
  for (const engine::RaycastHit* hit : hits) {
    // Squared lengths order the same way as lengths, so no root is needed.
    const float d = (hit->collider->WorldCenter() - hit->point).SqrMagnitude();
    if (!best || d < bestDistance) {
      best = hit;
      bestDistance = d;
    }
  }
  return best;
}

// Trains first (nearest box centre), then the first road car, then whatever is nearest.
engine::GameObject* Pick(const std::vector<engine::RaycastHit>& hits) {
  std::vector<const engine::RaycastHit*> all;
  std::vector<const engine::RaycastHit*> trains;
  const engine::RaycastHit* firstCar = nullptr;
  for (const engine::RaycastHit& hit : hits) {
    engine::GameObject* obj = hit.gameObject();
    if (!obj) continue;
    all.push_back(&hit);
    if (obj->Layer() == LayerName::Train) trains.push_back(&hit);
    // First means first in the order of the hits passed in; unlike for trains, distance plays no
    // part.
    if (obj->Layer() == LayerName::Car && !firstCar) firstCar = &hit;
  }
  const engine::RaycastHit* chosen = nullptr;
  if (!trains.empty()) {
    chosen = NearestToCentre(trains);
  } else if (firstCar) {
    chosen = firstCar;
  } else {
    // With kPickMask as the ray's mask, this branch is left with decorations only.
    chosen = NearestToCentre(all);
  }
  return chosen ? chosen->gameObject() : nullptr;
}

}  // namespace

void PlayerController::Describe(engine::ComponentType<PlayerController>& type) {
  type.Field("isZoomEnable", &PlayerController::isZoomEnable);
}

// Each early return leaves zoomReady_ false, which keeps TickZoom from running at all.
// isZoomEnable therefore has to be set before Start; turning it on later does not start the zoom.
void PlayerController::Start() {
  if (!isZoomEnable) return;
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) {
    engine::Log::Error("PlayerController: no main camera; the zoom is off");
    return;
  }
  defaultCameraLocation = camera->GetTransform().Position();
  const engine::Rect show = MathUtility::GetShowRect();
  auto corner = [&](float x, float y) {
    return GroundPoint(camera->ViewportPointToRay(engine::Vector2{x, y}));
  };
  // The corners named top come from the rectangle's yMin. ClampShowArea uses their z as the lower
  // bound and that of the bottom corners as the upper one, so the pairs must not be swapped.
  leftTop = corner(show.xMin(), show.yMin());
  rightTop = corner(show.xMax(), show.yMin());
  leftBottom = corner(show.xMin(), show.yMax());
  rightBottom = corner(show.xMax(), show.yMax());
  zoomReady_ = true;
}

void PlayerController::Update() {
  InputUtility* input = InputUtility::Get();
  if (!input) return;
  for (int i = 0; i < InputUtility::MaxFingerCount; ++i) TickFinger(i, *input);
}

engine::GameObject* PlayerController::TouchObj(int index) const {
  if (index < 0 || index >= InputUtility::MaxFingerCount) return nullptr;
  return fingers_[index].touchObj.Get();
}

void PlayerController::TickFinger(int index, InputUtility& input) {
  const TouchInfo phase = input.GetTouch(index, &GetGameObject());
  // Runs before Grab, so a long press that Grab arms on this tick gets its first count on the next
  // one.
  if (index == 0 && zoomReady_) TickZoom(phase, input);
  Finger& finger = fingers_[index];
  // The position at the lift is not read: the flick rests on the moves of earlier ticks.
  if (phase == TouchInfo::Ended) {
    finger.feeding = false;
    Release(finger);
    return;
  }
  // The system took the finger: the drag ends as on a lift, but nothing is flicked.
  if (phase == TouchInfo::Canceled) {
    finger.feeding = false;
    finger.measuring = false;
    return;
  }
  if (phase == TouchInfo::Began) {
    Grab(index, input);
    return;
  }
  // No touch this tick (a finger gone without a word, a replay gap): no position to follow.
  if (phase == TouchInfo::None || (!finger.feeding && !finger.measuring)) return;
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  const Vector3 current = GroundPoint(ScreenRay(*camera, input.GetTouchPosition(index)));
  if (finger.feeding) {
    // Grab leaves feedLast empty, so the first tick after a touch down only stores a point and
    // dragging starts with the second. Ticks without a touch keep the stored point, and the next
    // step then spans the gap.
    if (finger.feedLast) DragStep(index, *finger.feedLast, current);
    finger.feedLast = current;
  }
  if (finger.measuring) FlickStep(finger, current);
}

void PlayerController::Grab(int index, InputUtility& input) {
  Finger& finger = fingers_[index];
  // A new touch ends whatever the finger held before (a cancelled touch never ended).
  finger.feeding = false;
  finger.measuring = false;
  // Only finger 0 arms the long press, so a touch by another finger must leave the watch alone.
  if (index == 0) longPressWatch_ = false;

  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  const Vector3 screen = input.GetTouchPosition(index);
  const auto hits = engine::Physics::Get().RaycastAll(ScreenRay(*camera, screen),
                                                      engine::MathF::Infinity, kPickMask);
  engine::GameObject* picked = Pick(hits);
  if (!picked) return;
  engine::Ref<engine::GameObject> obj(*picked);

  if (Train* train = picked->GetComponent<Train>()) train->StopMove(false);
  // StopMove may have removed the picked object; obj notices that, while the plain pointer would
  // not.
  if (!obj) return;
  finger.touchObj = obj;
  finger.feeding = true;
  finger.feedLast.reset();
  // Touch has to come before TouchObject, which decides by the decoration's touch number whether a
  // heart is due. setRef covers a decoration that goes away while being touched.
  if (TouchTarget* set = picked->GetComponent<TouchTarget>()) {
    engine::Ref<TouchTarget> setRef(*set);
    set->Touch();
    if (TouchTarget* still = setRef.Get()) TouchObject(*still);
  }
  engine::GameObject* held = finger.touchObj.Get();
  if (!held) return;
  // Decorations are left out because TouchObject has already played a sound for them.
  if (held->Layer() != LayerName::Set) {
    if (EffectManager* effects = EffectManager::Get()) effects->PlaySe("SoundTouch", 0.1f);
  }
  if (held->Layer() == LayerName::Train) {
    finger.measuring = true;
    finger.flickLast.reset();
    finger.moves.clear();
    // Starting from zero means that a touch too short to give three moves is released with a flick
    // of zero, not with that of the previous touch.
    finger.flick = Vector3::Zero();
    // A long press can begin only on a train car. The start is kept in screen coordinates because
    // TickZoom compares it with kLongPressPixels.
    if (index == 0 && isZoomEnable && zoomReady_) {
      longPressWatch_ = true;
      longPressCount_ = 0;
      touchBeginLocation = screen;
    }
  }
}

void PlayerController::DragStep(int index, Vector3 previous, Vector3 current) {
  Finger& finger = fingers_[index];
  engine::GameObject* obj = finger.touchObj.Get();
  if (!obj) return;
  if (Train* train = obj->GetComponent<Train>(); train && train->IsTouchMovable()) {
    // The car may hand the drag on to another car of its chain.
    if (Train* next = train->ChangeDragTrain()) {
      train = next;
      // The finger now holds the new car, so later steps and the flick on release go to that one.
      finger.touchObj = engine::Ref<engine::GameObject>(train->GetGameObject());
    }
    engine::Ref<Train> dragged(*train);
    train->DragMoveTo(index, current, current - previous);
    // Other cars of a train give no heart. Dragging repeats this call on each step, and
    // TouchObject ignores an object that already had its heart.
    if (dragged && dragged->IsHead()) TouchObject(dragged->GetGameObject());
  }
  // Looked up again because the hand-over may have changed the held object and the drag may have
  // removed it.
  obj = finger.touchObj.Get();
  if (!obj) return;
  if (DragTarget* car = obj->GetComponent<DragTarget>()) {
    engine::Ref<engine::GameObject> carObject(*obj);
    car->DragMoveTo(index, current);
    if (engine::GameObject* still = carObject.Get()) TouchObject(*still);
  }
}

// Keeps the last three moves between ticks and makes the shortest of them the flick. Moves of
// length 0.4, 0.5 and 0.3 give 0.3; a next move of 0.6 drops the 0.4 and leaves 0.3. Three moves
// take four positions, so shorter touches keep the zero flick.
void PlayerController::FlickStep(Finger& finger, Vector3 current) {
  if (finger.flickLast) {
    finger.moves.push_back(current - *finger.flickLast);
    if (finger.moves.size() > 3) finger.moves.pop_front();
    if (finger.moves.size() == 3) {
      // The shortest of the last three keeps a finger that stopped before lifting still.
      Vector3 shortest = finger.moves.front();
      for (const Vector3& move : finger.moves) {
        if (move.SqrMagnitude() < shortest.SqrMagnitude()) shortest = move;
      }
      finger.flick = shortest;
    }
  }
  finger.flickLast = current;
}

void PlayerController::Release(Finger& finger) {
  // Only a train grab sets measuring, so lifting a finger from a road car or a decoration ends
  // here.
  if (!finger.measuring) return;
  finger.measuring = false;
  engine::GameObject* obj = finger.touchObj.Get();
  if (!obj || obj->Layer() != LayerName::Train) return;
  // A car rolls along its rail: only the flick's part along the car's way counts, so a
  // swipe across the rail sends it nowhere.
  if (Train* train = obj->GetComponent<Train>()) {
    // The absolute value drops the sign, so swiping either way along the rail gives the same
    // speed. With a flick of (-0.3, 0, 0.4) and a direction of (1, 0, 0) the result is 0.3.
    train->FrickSpeed(std::fabs(engine::Dot(finger.flick, train->Movement().MovementDirection)));
  }
}

void PlayerController::TouchObject(engine::GameObject& obj) {
  for (const auto& given : getHeartObject) {
    // A removed object's entry yields null and so matches nothing.
    if (given.Get() == &obj) return;
  }
  PlayHeart(obj, 0.0f);
  ++tenderHeartPoint;
  getHeartObject.emplace_back(obj);
  if (SimulationEvents::Active()) {
    SimulationEvents::Emit("heart", {{"kind", obj.GetComponent<Train>() ? "train" : "car"},
                                     {"object", obj.Name()},
                                     {"count", tenderHeartPoint}});
  }
}

// Keeps no list of its own: a decoration gives a heart on each touch while its touch number is at
// most kSetHeartTouches, so 3 still gives one and 4 only plays the other sound.
void PlayerController::TouchObject(TouchTarget& set) {
  EffectManager* effects = EffectManager::Get();
  if (set.TouchNum() > kSetHeartTouches) {
    if (effects) effects->PlaySe("SoundHeart1", 0.4f);
    return;
  }
  if (effects) effects->PlaySe("SoundHeart2", 0.5f);
  PlayHeart(set.GetGameObject(), kSetHeartLift);
  ++tenderHeartPoint;
  if (SimulationEvents::Active()) {
    SimulationEvents::Emit(
        "heart",
        {{"kind", "set"}, {"object", set.GetGameObject().Name()}, {"count", tenderHeartPoint}});
  }
}

// Shows the heart only; the callers count the point themselves, so it counts even when there is no
// EffectManager.
void PlayerController::PlayHeart(engine::GameObject& obj, float lift) {
  EffectManager* effects = EffectManager::Get();
  if (!effects) return;
  const engine::Transform& target = obj.GetTransform();
  // Half the box height plus the lift is scaled by the object's y scale and follows its rotation.
  // A box 2 high with lift 0.2 and scale 1.5 puts the heart (1 + 0.2) * 1.5 = 1.8 along the
  // object's own up axis.
  const Vector3 world = target.Position() + target.Rotation() *
                                                Vector3(0.0f, BoxHeight(obj) * 0.5f + lift, 0.0f) *
                                                target.LocalScale().y;
  const engine::Quaternion worldRotation = engine::Quaternion::Euler(kHeartTilt, 0.0f, 0.0f);
  // The effect is placed in the controller's space.
  engine::Transform& self = GetTransform();
  // Multiplying by the inverse of the controller's rotation cancels it, so the heart keeps the
  // same tilt in the world however the controller is turned.
  effects->PlayEffect("EffectHeart", self.InverseTransformPoint(world),
                      engine::Quaternion::Inverse(self.Rotation()) * worldRotation, self);
}

void PlayerController::SaveTenderHeartPoint() {
  // A replay leaves both the stored total and the running count as they are.
  if (GameModeBase::ReplayMode) return;
  engine::Preferences& prefs = engine::Preferences::Instance();
  const std::string key = GameModeBase::TenderHeartKey(GameModeBase::CurrentStageNo / 100);
  prefs.SetInt(key, prefs.GetInt(key, 0) + tenderHeartPoint);
  // The points are now in the total; clearing them keeps a second call from adding them again.
  tenderHeartPoint = 0;
  // Stored, not flushed: the stage's save point writes the file once for everything.
}

float PlayerController::GetZoomCameraHeight() {
  const engine::Screen& screen = engine::Screen::Get();
  const float r = static_cast<float>(screen.Height()) / static_cast<float>(screen.Width());
  // The height is 4 up to the design aspect and grows in proportion on taller screens: twice the
  // design aspect gives 8.
  return r > MathUtility::DesignAspect ? r * 4.0f / MathUtility::DesignAspect : 4.0f;
}

// Follows the view direction from the location down to the ground, clamps that point to the area
// measured in Start, then goes back along the same direction to the zoom height. The result
// therefore has the zoom height whatever height came in.
Vector3 PlayerController::ClampShowArea(Vector3 location) const {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return location;
  const Vector3 f = camera->GetTransform().Forward();
  if (std::fabs(f.y) < 1e-6f) return location;
  const float h = GetZoomCameraHeight();
  const Vector3 g = location - f * (location.y / f.y);
  // With leftTop.z at -6 and leftBottom.z at 10, z may run from -6 to 6, so 9 becomes 6.
  const float z = engine::MathF::Clamp(g.z, leftTop.z, leftBottom.z - 4.0f);
  const float span = leftTop.z - leftBottom.z;
  // Tells how far z lies from the bottom edge (0) to the top edge (1): for the numbers above, (6 -
  // 10) / -16 = 0.25. The visible ground need not be a rectangle, so the side limits are worked
  // out at this depth.
  const float s = span != 0.0f ? (z - leftBottom.z) / span : 0.0f;
  const Vector3 left = Vector3::LerpUnclamped(leftBottom, leftTop, s);
  const Vector3 right = Vector3::LerpUnclamped(rightBottom, rightTop, s);
  const float x = engine::MathF::Clamp(g.x, left.x + 3.0f, right.x - 3.0f);
  // Adding f * (h / f.y) changes the height by exactly h. For a camera looking down, f.y is
  // negative, so this steps back from the ground point towards the camera.
  return Vector3(x, g.y, z) + f * (h / f.y);
}

// Works in three steps: the long press that zooms in, the timers that zoom out after a lift, and
// the pan. A press counts only while finger 0 is the sole touch and stays within kLongPressPixels
// of its start.
void PlayerController::TickZoom(TouchInfo phase, InputUtility& input) {
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  engine::Transform& cameraTransform = camera->GetTransform();

  if (longPressWatch_) {
    const Vector3 position = input.GetTouchPosition(0);
    if (IsLifted(phase) || Vector3::Distance(position, touchBeginLocation) >= kLongPressPixels ||
        input.GetTouchCount() != 1) {
      longPressWatch_ = false;
    } else if (++longPressCount_ == kLongPressTicks) {
      longPressWatch_ = false;
      const float h = GetZoomCameraHeight();
      const engine::Ray ray = ScreenRay(*camera, position);
      Vector3 target = ray.origin;
      if (std::fabs(ray.direction.y) >= 1e-6f) {
        // The point where the finger's ray passes the zoom height: from height 10 to 4 with
        // direction.y -0.5 the factor is -12, which lowers the point by 6.
        target = ray.origin - ray.direction * ((ray.origin.y - h) / ray.direction.y);
      }
      MoveCamera(ClampShowArea(target));
      isZoom = true;
    }
  }

  if (phase == TouchInfo::Began) {
    // A new touch before the wait is over calls off the pending zoom-out, so the player can lift
    // and touch again while staying zoomed.
    zoomOutWatches_.clear();
  } else {
    bool due = false;
    // The increment stands before the || so that each timer advances even when an earlier one is
    // already due.
    for (int& ticks : zoomOutWatches_) due = ++ticks >= kZoomOutTicks || due;
    std::erase_if(zoomOutWatches_, [](int ticks) { return ticks >= kZoomOutTicks; });
    if (due) {
      MoveCamera(defaultCameraLocation);
      isZoom = false;
    }
  }
  // Added after the timers have advanced, so a lift starts at 0 and comes due kZoomOutTicks ticks
  // later.
  if (IsLifted(phase)) zoomOutWatches_.push_back(0);

  if (IsLifted(phase)) {
    panning_ = false;
  } else if (phase == TouchInfo::Began) {
    panning_ = false;
    if (isZoom) {
      const auto blockers = engine::Physics::Get().RaycastAll(
          ScreenRay(*camera, input.GetTouchPosition(0)), engine::MathF::Infinity, kPanBlockMask);
      // A train or car under the finger blocks panning, since that touch drags it; decorations are
      // not in the mask and do not block.
      panning_ = blockers.empty();
      panLast_.reset();
    }
  } else if (panning_ && phase != TouchInfo::None) {
    const Vector3 position = input.GetTouchPosition(0);
    if (panLast_) {
      const Vector3 d = position - *panLast_;
      const engine::Screen& screen = engine::Screen::Get();
      // Scaling to the design size makes a swipe over the same share of the screen pan equally far
      // at any resolution. On a screen 2560 wide, 200 pixels become 100 design pixels, which is
      // -0.7 units in x.
      const Vector3 shift(d.x * kDesignWidth / static_cast<float>(screen.Width()), 0.0f,
                          d.y * kDesignHeight / static_cast<float>(screen.Height()));
      cameraTransform.SetPosition(ClampShowArea(cameraTransform.Position() + shift * kPanRate));
    }
    panLast_ = position;
  }
}

void PlayerController::MoveCamera(Vector3 location) {
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  // A move already on its way there goes on (a held exclusive object asks for one every
  // tick); any other one gives way, or it would pull the camera back.
  if (cameraTween_ && cameraTween_->IsPlaying()) {
    if (cameraTarget_ == location) return;
    cameraTween_->Kill();
  }
  // Remembered only so that the next call can tell a repeated request from a new one while the
  // tween is playing.
  cameraTarget_ = location;
  cameraTween_ = engine::tweens::Move(camera->GetTransform(), location, kCameraMoveSeconds);
}

}  // namespace game

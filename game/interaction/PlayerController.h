#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ComponentType.h"
#include "engine/tween/Tween.h"
#include "game/foundation/LayerName.h"
#include "game/input/InputUtility.h"

namespace game {

class TouchTarget;

// The stage's touch dispatcher, on the object tagged "Player". Each tick it looks at the
// fingers 0 to 3 in order: a touch down picks a train car, road car or decoration with one
// ray cast, later ticks feed the finger's ground point to what was picked, a release
// flicks a train. It counts the stage's hearts and, where the stage allows it, zooms the
// camera in on a long press and pans it while zoomed.
class PlayerController : public engine::Component {
 public:
  static constexpr int kPickMask = LayerName::TrainMask | LayerName::CarMask | LayerName::SetMask;
  static constexpr int kPanBlockMask = LayerName::TrainMask | LayerName::CarMask;
  static constexpr int kLongPressTicks = 11;
  static constexpr float kLongPressPixels = 10.0f;
  static constexpr int kZoomOutTicks = 31;
  static constexpr float kCameraMoveSeconds = 0.3f;
  // A decoration stops giving hearts after this many touches.
  static constexpr int kSetHeartTouches = 3;

  // Scene field: isZoomEnable.
  static void Describe(engine::ComponentType<PlayerController>& type);

  // Takes the camera's default place and the ground corners of the view (zoom only).
  void Start() override;
  void Update() override;
  std::string TypeName() const override { return "PlayerController"; }

  // The one-time heart of a road car or a train head car.
  void TouchObject(engine::GameObject& obj);
  // The heart of a decoration that has just been touched.
  void TouchObject(TouchTarget& set);
  // Adds the stage's hearts to its story's stored total (not in replay mode). The store
  // reaches the disk at the next save (the stage's progress save) or at exit.
  void SaveTenderHeartPoint();

  // How high above the ground the zoomed camera stands.
  static float GetZoomCameraHeight();
  // The camera place nearest to `location` that keeps the zoomed view over the stage.
  engine::Vector3 ClampShowArea(engine::Vector3 location) const;

  int TenderHeartPoint() const { return tenderHeartPoint; }
  bool IsZoom() const { return isZoom; }
  bool IsZoomEnable() const { return isZoomEnable; }
  void SetIsZoomEnable(bool enable) { isZoomEnable = enable; }
  engine::Vector3 DefaultCameraLocation() const { return defaultCameraLocation; }
  // What finger `index`'s current touch holds (null when nothing or gone).
  engine::GameObject* TouchObj(int index) const;

 private:
  struct Finger {
    engine::Ref<engine::GameObject> touchObj;
    bool feeding = false;
    std::optional<engine::Vector3> feedLast;
    bool measuring = false;
    std::optional<engine::Vector3> flickLast;
    std::deque<engine::Vector3> moves;
    engine::Vector3 flick;
  };

  void TickFinger(int index, InputUtility& input);
  void Grab(int index, InputUtility& input);
  void DragStep(int index, engine::Vector3 previous, engine::Vector3 current);
  void FlickStep(Finger& finger, engine::Vector3 current);
  void Release(Finger& finger);
  void TickZoom(TouchInfo phase, InputUtility& input);
  void MoveCamera(engine::Vector3 location);
  void PlayHeart(engine::GameObject& obj, float lift);

  int tenderHeartPoint = 0;
  std::vector<engine::Ref<engine::GameObject>> getHeartObject;
  bool isZoomEnable = false;

  Finger fingers_[InputUtility::MaxFingerCount];

  bool zoomReady_ = false;
  engine::Vector3 defaultCameraLocation;
  engine::Vector3 leftTop, rightTop, leftBottom, rightBottom;
  bool isZoom = false;
  engine::Vector3 touchBeginLocation;
  bool longPressWatch_ = false;
  int longPressCount_ = 0;
  // Ticks since each of finger 0's releases that has not been followed by a touch down.
  std::vector<int> zoomOutWatches_;
  bool panning_ = false;
  std::optional<engine::Vector3> panLast_;
  engine::TweenPtr cameraTween_;
  engine::Vector3 cameraTarget_;
};

}  // namespace game

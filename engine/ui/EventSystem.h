#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class Canvas;
class Dropdown;
class Graphic;
class DragHandler;
class Selectable;
struct Touch;

// Turns touches into presses, releases and clicks of the UI's selectables, and answers
// which UI lies under a screen point. Created with the first canvas (or on first use);
// it then runs every frame at the Input stage, right after the touch device has
// published the frame's touches, so buttons have reacted before the frame's Update.
//
// For each finger: when it lands, the topmost raycast target under it (across the
// active root canvases in drawing order, later siblings above earlier ones; graphics
// under a canvas group that does not block raycasts are passed through) decides: the
// first selectable on it or above it in the hierarchy receives the press, if it is
// interactable (its own flag and every canvas group above). A target without a
// selectable, or with one that is not interactable, swallows the touch. When the finger
// lifts, the pressed selectable is released, and clicked if the finger lifted over it
// and it is still interactable. A cancelled touch, or a finger that vanishes, releases
// without a click. Fingers are independent of each other.
//
// A finger that lands under a drag handler (the nearest one above the touched graphic)
// and then moves at least kDragThreshold pixels is offered to it as a drag; once the
// handler takes it, the pressed selectable is released without a click and the handler
// gets the finger's moves until it lifts. Nothing on a masked or turning book page takes
// a press.
//
// An open drop-down's list lies above everything: a finger landing on an option picks it
// when it lifts on the same option; one landing elsewhere closes the list and does
// nothing else.
class EventSystem final : public WorldService {
 public:
  explicit EventSystem(World& world);

  // Screen pixels a finger moves before it counts as a drag.
  static constexpr float kDragThreshold = 10.0f;

  static EventSystem& Get() { return World::Current().Service<EventSystem>(); }

  // While disabled, touches reach no selectable (presses in progress are released).
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Every raycast target under the point, topmost first.
  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
  // Whether any raycast target (or an open drop-down list) lies under the point, so the
  // game can leave a touch on a button to the button.
  bool IsPointerOverUI(Vector2 screenPoint) const;
  // The selectable a touch at the point would press (interactable or not), if any.
  Selectable* SelectableAt(Vector2 screenPoint) const;

  // Active root canvases in drawing order (bottom first).
  std::vector<Canvas*> RootCanvases() const;
  // Lays out every canvas; also runs once a frame at the Late stage.
  void UpdateLayout();

  // --- used by Canvas and Dropdown
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  std::uint64_t NextCanvasOrder() { return ++canvasOrder_; }
  void SetExpandedDropdown(Dropdown* dropdown);
  Dropdown* ExpandedDropdown() const { return expanded_.Get(); }

 private:
  struct Pointer {
    int fingerId = 0;
    Vector2 pressPosition;
    Ref<Selectable> pressed;
    Ref<Dropdown> list;  // landed on an option of this drop-down's list
    int option = -1;
    Vector2 lastPosition;
    Ref<DragHandler> dragCandidate;  // offered the finger once it moves far enough
    Ref<DragHandler> dragging;       // took it
  };

  void ProcessTouches();
  void Press(const Touch& touch);
  void Lift(Pointer pointer, Vector2 position, bool click);
  void Move(Pointer& pointer, Vector2 position);
  Pointer* FindPointer(int fingerId);
  PointerEventData EventFor(const Pointer& pointer, Vector2 position) const;

  World& world_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Pointer> pointers_;
  Ref<Dropdown> expanded_;
  std::uint64_t canvasOrder_ = 0;
  bool enabled_ = true;
};

}  // namespace engine

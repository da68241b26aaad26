#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/scene/ComponentType.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// Base of the UI controls the event system presses and clicks. It tints its target
// graphic (by default the graphic on its own object) with the colour of its state:
// normal, pressed, or disabled while it cannot be used.
class Selectable : public Component {
 public:
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

  bool IsInteractable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // Its own flag, enabled on an active object, and every canvas group above allowing it.
  bool IsInteractableInHierarchy() const;
  // Some finger holds it down.
  bool IsPressed() const { return !pressedBy_.empty(); }

  Color CurrentTint() const;
  void RefreshTint();

  // --- called by the event system
  // A finger landed on it while it was interactable.
  void PointerDown(const PointerEventData& event);
  // That finger lifted (or was cancelled); announced only while it is interactable.
  void PointerUp(const PointerEventData& event);
  // It lifted over this selectable, which is still interactable.
  void PointerClick(const PointerEventData& event);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  Selectable() = default;

  virtual void OnPointerDown(const PointerEventData& event) { (void)event; }
  virtual void OnPointerUp(const PointerEventData& event) { (void)event; }
  virtual void OnPointerClick(const PointerEventData& event) { (void)event; }

  template <class T>
  static void DescribeSelectable(ComponentType<T>& type) {
    type.Setter("interactable", &Selectable::SetInteractable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor);
  }

 private:
  bool interactable_ = true;
  std::vector<int> pressedBy_;  // finger ids
};

}  // namespace engine

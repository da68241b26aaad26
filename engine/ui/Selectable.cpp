/*
 * Tracks which fingers press a control, tints its target graphic to suit, and passes pointer
 * events on to the OnPointer hooks. Releases and clicks reach their hooks just while the control
 * is interactable in its hierarchy.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Selectable::SetInteractable(bool interactable) {
  if (interactable == interactable_) return;
  interactable_ = interactable;
  RefreshTint();
}

bool Selectable::IsInteractableInHierarchy() const {
  return interactable_ && IsActiveAndEnabled() && !IsDead() &&
         CanvasGroup::AllowsInteraction(GetGameObject());
}

Color Selectable::CurrentTint() const {
  if (!IsInteractableInHierarchy()) return disabledColor;
  return IsPressed() ? pressedColor : normalColor;
}

void Selectable::RefreshTint() {
  if (Graphic* graphic = targetGraphic.Get()) graphic->SetTint(CurrentTint());
}

void Selectable::PointerDown(const PointerEventData& event) {
  // Listing a finger once matters, since PointerUp erases a single entry.
  if (std::find(pressedBy_.begin(), pressedBy_.end(), event.fingerId) == pressedBy_.end()) {
    pressedBy_.push_back(event.fingerId);
  }
  RefreshTint();
  OnPointerDown(event);
}

void Selectable::PointerUp(const PointerEventData& event) {
  const auto it = std::find(pressedBy_.begin(), pressedBy_.end(), event.fingerId);
  // A finger not listed, for instance after OnDisable cleared the presses, causes no release.
  if (it == pressedBy_.end()) return;
  pressedBy_.erase(it);
  RefreshTint();
  if (IsInteractableInHierarchy()) OnPointerUp(event);
}

void Selectable::PointerClick(const PointerEventData& event) {
  if (IsInteractableInHierarchy()) OnPointerClick(event);
}

void Selectable::Awake() {
  // A graphic already set is kept; otherwise the one on this object is used.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { RefreshTint(); }

void Selectable::OnDisable() {
  pressedBy_.clear();
  if (!IsDead()) RefreshTint();
}

}  // namespace engine

/*
 * Keeps a chosen index within a list of options, shows its text in the caption and opens or closes
 * the list. SetValue and SetOptions go through ApplyValue, which clamps, updates the caption and
 * then announces. The open state is held both in expanded_ and in the event system, and Show and
 * Hide keep the two in step. The rows of the open list are worked out from the control's own
 * rectangle.
 */
#include "engine/ui/Dropdown.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/TextGraphic.h"

namespace engine {

int Dropdown::Clamp(int value) const {
  // Without options this is -1, and the last test lifts the result to 0. With three options, 7
  // becomes 2.
  const int last = static_cast<int>(options_.size()) - 1;
  if (value > last) value = last;
  return value < 0 ? 0 : value;
}

void Dropdown::ApplyValue(int value, bool notify) {
  value = Clamp(value);
  const bool changed = value != value_;
  value_ = value;
  // Refreshed even when the index stays, since SetOptions may have put another text under it.
  // Subscribers are told afterwards and so find value and caption up to date.
  RefreshCaption();
  if (changed && notify) onValueChanged_.OnNext(value_);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  ApplyValue(value_, true);
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  // Appending cannot push a valid index out of range, but on an empty list index 0 now gains a
  // text to show.
  RefreshCaption();
}

void Dropdown::ClearOptions() { SetOptions({}); }

void Dropdown::SetValue(int value) { ApplyValue(value, true); }

void Dropdown::SetValueWithoutNotify(int value) { ApplyValue(value, false); }

void Dropdown::RefreshCaption() {
  TextGraphic* caption = captionText.Get();
  if (!caption) return;
  const auto index = static_cast<size_t>(value_);
  caption->SetText(index < options_.size() ? options_[index] : std::string());
}

void Dropdown::Show() {
  if (expanded_ || !IsInteractableInHierarchy()) return;
  expanded_ = true;
  GetWorld().Service<EventSystem>().SetExpandedDropdown(this);
}

void Dropdown::Hide() {
  if (!expanded_) return;
  // Cleared first: SetExpandedDropdown calls Hide on the dropdown it replaces, and that second
  // call must stop at the check above.
  expanded_ = false;
  EventSystem& events = GetWorld().Service<EventSystem>();
  if (events.ExpandedDropdown() == this) events.SetExpandedDropdown(nullptr);
}

void Dropdown::SelectOption(int index) {
  if (index >= 0 && index < static_cast<int>(options_.size())) SetValue(index);
  Hide();
}

Rect Dropdown::OptionRect(int index) const {
  const RectTransform* rect = GetComponent<RectTransform>();
  if (!rect) return {};
  const Rect control = rect->GetRect();
  // y grows upwards, so the rows go down from yMin: with yMin -20 and height 40, row 1 spans -100
  // to -60.
  const float top = control.yMin() - control.height * static_cast<float>(index);
  return {control.xMin(), top - control.height, control.width, control.height};
}

int Dropdown::OptionIndexAt(Vector2 screenPoint) const {
  const RectTransform* rect = GetComponent<RectTransform>();
  if (!expanded_ || !rect) return -1;
  const Canvas* canvas = GetGameObject().GetComponentInParent<Canvas>();
  const Camera* camera = canvas ? canvas->EventCamera() : nullptr;
  const auto local =
      RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint, camera);
  if (!local) return -1;
  const Rect control = rect->GetRect();
  if (control.height <= 0.0f || local->x < control.xMin() || local->x >= control.xMax() ||
      local->y >= control.yMin()) {
    return -1;
  }
  // With yMin -20 and height 40, a point at -70 gives 50 / 40 = 1.25, so row 1.
  const int index = static_cast<int>(std::floor((control.yMin() - local->y) / control.height));
  return index < static_cast<int>(options_.size()) ? index : -1;
}

void Dropdown::OnPointerClick(const PointerEventData& event) {
  (void)event;
  if (expanded_) {
    Hide();
  } else {
    Show();
  }
}

void Dropdown::Awake() {
  Selectable::Awake();
  // Scene data writes the index straight into the field, so it is brought into range here, without
  // an announcement.
  value_ = Clamp(value_);
  RefreshCaption();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // Also takes a disabled control out of the event system's slot for the open list.
  Hide();
}

void Dropdown::OnDestroy() { onValueChanged_.OnCompleted(); }

void Dropdown::Describe(ComponentType<Dropdown>& type) {
  DescribeSelectable(type);
  type.Field("captionText", &Dropdown::captionText)
      .Field("options", &Dropdown::options_)
      .Field("value", &Dropdown::value_);
}

}  // namespace engine

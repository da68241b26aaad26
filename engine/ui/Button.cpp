#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(const PointerEventData& event) {
  (void)event;
  onClick_.OnNext(rx::Unit{});
}

void Button::OnDestroy() {
  onClick_.OnCompleted();
  onPress_.OnCompleted();
  onRelease_.OnCompleted();
}

void Button::Describe(ComponentType<Button>& type) { DescribeSelectable(type); }

}  // namespace engine

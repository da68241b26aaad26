#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// A UI component that follows a finger dragged across it. The event system hands a
// finger that lands on it (or on anything below it in the hierarchy) to the nearest one
// above the touched graphic once the finger has moved past a small threshold: begin,
// then one drag per frame it moves, then end when it lifts, is cancelled or the handler
// stops accepting it. A drag takes the finger from the selectable it pressed (no click).
class DragHandler : public Component {
 public:
  // Whether this finger may start a drag here now; a refused finger stays a tap.
  virtual bool AcceptsDrag(const PointerEventData& event) const {
    (void)event;
    return true;
  }
  virtual void OnBeginDrag(const PointerEventData& event) { (void)event; }
  virtual void OnDrag(const PointerEventData& event) { (void)event; }
  virtual void OnEndDrag(const PointerEventData& event) { (void)event; }

 protected:
  DragHandler() = default;
};

}  // namespace engine

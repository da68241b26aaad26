#pragma once

namespace engine {

class BoxCollider;

// Implemented by components that want to hear about trigger overlaps of their object's
// colliders. Derive from Component and from this; the physics step finds receivers on
// the object of each collider of an overlapping pair.
class TriggerReceiver {
 public:
  virtual ~TriggerReceiver() = default;

  // other is the collider on the far side of the pair; it is alive for the call only.
  virtual void OnTriggerEnter(BoxCollider& /*other*/) {}
  virtual void OnTriggerExit(BoxCollider& /*other*/) {}
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/math/MathF.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// The world's box colliders: ray, sphere-cast and overlap queries under layer masks, and
// trigger enter / exit notifications at every physics step. Layers are 0..31; a mask has
// bit (1 << layer) set for every layer it takes in.
//
// Queries read the transforms as they are at the moment of the call. Directions need not
// be unit length; a zero direction hits nothing. Among equally near hits the collider
// that woke first wins.
//
// Triggers: a pair of colliders on different objects, at least one of them a trigger,
// overlaps when their boxes touch or intersect. At each physics step every
// TriggerReceiver on both objects hears OnTriggerEnter for a pair that began to overlap
// and OnTriggerExit for one that stopped (moved apart, disabled, deactivated); leavers are
// told before newcomers. A destroyed collider ends its pairs at once, while it is still
// there to be named. Receivers hear while their object is active and not being
// destroyed, even when the receiving component itself is disabled, so it can switch
// itself on in answer.
class Physics final : public WorldService {
 public:
  static constexpr int AllLayers = ~0;

  explicit Physics(World& world);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // The current world's physics.
  static Physics& Get() { return World::Current().Service<Physics>(); }

  // Whether queries see trigger colliders unless a query says otherwise.
  bool queriesHitTriggers = true;

  // Nearest hit. A ray that starts inside a box does not hit that box.
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
               float maxDistance = MathF::Infinity, int layerMask = AllLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = MathF::Infinity,
               int layerMask = AllLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
  }

  // One hit per collider. Sorted nearest first (our own promise, so callers that take
  // "the first in the list" get the nearest), equal distances in the order the colliders woke.
  std::vector<RaycastHit> RaycastAll(
      Vector3 origin, Vector3 direction, float maxDistance = MathF::Infinity,
      int layerMask = AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  std::vector<RaycastHit> RaycastAll(
      const Ray& ray, float maxDistance = MathF::Infinity, int layerMask = AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
  }

  // A sphere swept along the direction; the hit's distance is how far its centre moved
  // and its point lies on the collider. A box the sphere already touches at the start is
  // hit at distance 0 with point = origin and normal = -direction.
  bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                  float maxDistance = MathF::Infinity, int layerMask = AllLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  // Sorted like RaycastAll.
  std::vector<RaycastHit> SphereCastAll(
      Vector3 origin, float radius, Vector3 direction, float maxDistance = MathF::Infinity,
      int layerMask = AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;

  // Colliders touching or inside the sphere, in the order they woke. The pointers are for
  // immediate use; hold a Ref to keep one across frames.
  std::vector<BoxCollider*> OverlapSphere(
      Vector3 center, float radius, int layerMask = AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  bool CheckSphere(Vector3 center, float radius, int layerMask = AllLayers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;

  // Colliders touching or inside the oriented box, in the order they woke.
  std::vector<BoxCollider*> OverlapBox(
      Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::Identity(),
      int layerMask = AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
  bool CheckBox(Vector3 center, Vector3 halfExtents,
                Quaternion orientation = Quaternion::Identity(), int layerMask = AllLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;

  // Called by BoxCollider when it wakes.
  void Register(BoxCollider& collider);

  // The trigger pass; the world runs it at every physics step.
  void Step();

  // Trigger pairs overlapping since the last step (for tests and debugging).
  int TriggerPairCount() const { return static_cast<int>(pairs_.size()); }

 private:
  struct Pair {
    Ref<BoxCollider> a;  // a woke before b
    Ref<BoxCollider> b;
    std::int64_t idA = 0;
    std::int64_t idB = 0;
  };

  bool Accepts(const BoxCollider& collider, int layerMask, QueryTriggerInteraction triggers) const;
  template <class F>
  void ForEachCandidate(int layerMask, QueryTriggerInteraction triggers, F&& visit) const;
  // Hits of a cast whose contact with one box contactOf gives; swept is the cast's
  // segment (origin, unit direction, length) widened by radius, for a cheap early out.
  template <class ContactOf>
  std::vector<RaycastHit> Cast(Vector3 origin, Vector3 direction, float maxDistance, float radius,
                               int layerMask, QueryTriggerInteraction triggers, bool nearestOnly,
                               ContactOf&& contactOf) const;

  void OnColliderDestroyed(BoxCollider& collider);
  // Tells every receiver on self's object that other entered / left.
  static void Notify(BoxCollider& self, BoxCollider& other, bool enter);

  std::vector<Ref<BoxCollider>> colliders_;  // in the order they woke
  std::vector<Pair> pairs_;                  // overlapping at the last step, in pass order
};

}  // namespace engine

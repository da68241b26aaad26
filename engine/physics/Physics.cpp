/*
 * Answers queries by testing the registered colliders one by one, and finds trigger events by
 * comparing the pairs that overlap now with those kept from the last step. Queries share one
 * filter for state, layer and trigger setting, and the casts also share one loop, differing in the
 * contact function they pass in. The order of colliders_ settles ties and fixes which collider of
 * a pair comes first. Both Step and the destroy hook change pairs_, and the hook can run in the
 * middle of Step's notifications.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/TriggerReceiver.h"

namespace engine {
namespace {

// A layer outside 0..31 matches no mask, which also keeps the shift defined. With mask 5 (bits 0
// and 2), layer 2 gives 5 >> 2 = 1 and is taken in; layer 1 gives 2, whose lowest bit is 0, and is
// not.
bool InMask(int layer, int layerMask) {
  if (layer < 0 || layer > 31) return false;
  return ((static_cast<unsigned>(layerMask) >> layer) & 1u) != 0;
}

// Squared distance from p to the segment origin + t * direction, t in [0, length].
float SqrDistanceToSegment(Vector3 p, Vector3 origin, Vector3 direction, float length) {
  // The projection is a distance along the segment only if direction is unit length. Clamping it
  // picks the nearer end for points before the start or past the end.
  const float t = MathF::Clamp(Vector3::Dot(p - origin, direction), 0.0f, length);
  return (origin + direction * t - p).SqrMagnitude();
}

void SortNearestFirst(std::vector<RaycastHit>& hits) {
  // The sort must be stable: equal distances then stay in the order the colliders woke.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
}

}  // namespace

Physics::Physics(World& world) {
  // The hook holds this pointer, so the object must stay at the same address for as long as the
  // world may run the stage.
  world.AddStageHook(FrameStage::Physics, [this] { Step(); });
}

Physics::~Physics() = default;

// --- colliders ----------------------------------------------------------------------

void Physics::Register(BoxCollider& collider) {
  colliders_.emplace_back(collider);
  // Without this hook a destroyed collider's pairs would end unheard, since Step sends an exit
  // only while both colliders still exist.
  collider.AddDestroyHook([this, &collider] { OnColliderDestroyed(collider); });
}

bool Physics::Accepts(const BoxCollider& collider, int layerMask,
                      QueryTriggerInteraction triggers) const {
  if (!collider.IsQueryable()) return false;
  if (!InMask(collider.GetGameObject().Layer(), layerMask)) return false;
  if (collider.isTrigger) {
    switch (triggers) {
      case QueryTriggerInteraction::UseGlobal:
        return queriesHitTriggers;
      case QueryTriggerInteraction::Ignore:
        return false;
      case QueryTriggerInteraction::Collide:
        return true;
    }
  }
  return true;
}

template <class F>
void Physics::ForEachCandidate(int layerMask, QueryTriggerInteraction triggers, F&& visit) const {
  // The visitor runs inside a walk over colliders_, so it must not register or destroy colliders.
  for (const Ref<BoxCollider>& ref : colliders_) {
    BoxCollider* c = ref.Get();
    if (c && Accepts(*c, layerMask, triggers)) visit(*c);
  }
}

// --- casts --------------------------------------------------------------------------

template <class ContactOf>
std::vector<RaycastHit> Physics::Cast(Vector3 origin, Vector3 direction, float maxDistance,
                                      float radius, int layerMask, QueryTriggerInteraction triggers,
                                      bool nearestOnly, ContactOf&& contactOf) const {
  std::vector<RaycastHit> hits;
  const Vector3 dir = direction.Normalized();
  // Written as a negated >= so that a NaN distance is turned away too; a plain < 0 test would let
  // it through.
  if (dir == Vector3::Zero() || !(maxDistance >= 0.0f)) return hits;
  const float length = std::min(maxDistance, 1e30f);  // keeps the early out finite
  ForEachCandidate(layerMask, triggers, [&](BoxCollider& c) {
    const OrientedBox box = c.WorldBox();
    // A box can be touched only if its centre lies within both radii together of the segment. With
    // a bounding radius of 2, a cast radius of 1 and a centre 4 away, 16 > 9 skips the exact test.
    const float reach = box.BoundingRadius() + radius;
    if (SqrDistanceToSegment(box.center, origin, dir, length) > reach * reach) return;
    const std::optional<BoxContact> contact = contactOf(box, dir);
    if (!contact) return;
    RaycastHit hit{contact->point, contact->normal, contact->distance, Ref<BoxCollider>(c)};
    // For a nearest-only cast the list holds at most one hit, and the strict < below leaves an
    // equally near, earlier collider in place.
    if (!nearestOnly || hits.empty()) {
      hits.push_back(hit);
    } else if (hit.distance < hits.front().distance) {
      hits.front() = hit;
    }
  });
  if (!nearestOnly) SortNearestFirst(hits);
  return hits;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) const {
  std::vector<RaycastHit> hits = Cast(origin, direction, maxDistance, 0.0f, layerMask, triggers,
                                      true, [&](const OrientedBox& box, Vector3 dir) {
                                        return box.IntersectRay(origin, dir, maxDistance);
                                      });
  // On a miss the caller's hit is left as it was.
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) const {
  return Cast(origin, direction, maxDistance, 0.0f, layerMask, triggers, false,
              [&](const OrientedBox& box, Vector3 dir) {
                return box.IntersectRay(origin, dir, maxDistance);
              });
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) const {
  // Clamped before Cast as well as for the sweep: a negative radius would shrink the early-out
  // reach and could reject boxes that lie on the path.
  radius = std::max(radius, 0.0f);
  std::vector<RaycastHit> hits = Cast(origin, direction, maxDistance, radius, layerMask, triggers,
                                      true, [&](const OrientedBox& box, Vector3 dir) {
                                        return box.SweepSphere(origin, radius, dir, maxDistance);
                                      });
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance, int layerMask,
                                               QueryTriggerInteraction triggers) const {
  radius = std::max(radius, 0.0f);
  return Cast(origin, direction, maxDistance, radius, layerMask, triggers, false,
              [&](const OrientedBox& box, Vector3 dir) {
                return box.SweepSphere(origin, radius, dir, maxDistance);
              });
}

// --- overlaps -----------------------------------------------------------------------

std::vector<BoxCollider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                                 QueryTriggerInteraction triggers) const {
  std::vector<BoxCollider*> found;
  // Turns away negative and NaN radii alike.
  if (!(radius >= 0.0f)) return found;
  ForEachCandidate(layerMask, triggers, [&](BoxCollider& c) {
    if (c.WorldBox().OverlapsSphere(center, radius)) found.push_back(&c);
  });
  return found;
}

bool Physics::CheckSphere(Vector3 center, float radius, int layerMask,
                          QueryTriggerInteraction triggers) const {
  return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

std::vector<BoxCollider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents,
                                              Quaternion orientation, int layerMask,
                                              QueryTriggerInteraction triggers) const {
  std::vector<BoxCollider*> found;
  // The overlap test treats the rotated axes as unit vectors and the half extents as sizes, hence
  // the normalizing and the fabs.
  const OrientedBox query{
      center,
      orientation.Normalized(),
      {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)}};
  ForEachCandidate(layerMask, triggers, [&](BoxCollider& c) {
    if (c.WorldBox().Overlaps(query)) found.push_back(&c);
  });
  return found;
}

bool Physics::CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                       QueryTriggerInteraction triggers) const {
  return !OverlapBox(center, halfExtents, orientation, layerMask, triggers).empty();
}

// --- triggers -----------------------------------------------------------------------

void Physics::Step() {
  // A snapshot for one step, so each world box is computed once rather than again for every pair
  // it is part of.
  struct Live {
    BoxCollider* collider;
    OrientedBox box;
    float radius;
  };
  std::vector<Live> live;
  for (const Ref<BoxCollider>& ref : colliders_) {
    BoxCollider* c = ref.Get();
    if (!c || !c->IsQueryable()) continue;
    const OrientedBox box = c->WorldBox();
    live.push_back({c, box, box.BoundingRadius()});
  }

  // O(n^2) with a bounding-sphere early out: a stage holds a few dozen colliders.
  std::vector<Pair> now;
  for (size_t i = 0; i < live.size(); ++i) {
    // Starting at i + 1 visits each pair once, with the earlier collider as a. That order holds
    // from step to step, so the id pairs compare directly; a swapped pair would look like one exit
    // plus one enter.
    for (size_t j = i + 1; j < live.size(); ++j) {
      const Live& a = live[i];
      const Live& b = live[j];
      // The cheap rejections run first, leaving the separating axis test for pairs whose bounding
      // spheres meet.
      if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
      if (&a.collider->GetGameObject() == &b.collider->GetGameObject()) continue;
      const float reach = a.radius + b.radius;
      if ((a.box.center - b.box.center).SqrMagnitude() > reach * reach) continue;
      if (!a.box.Overlaps(b.box)) continue;
      now.push_back({Ref<BoxCollider>(a.collider), Ref<BoxCollider>(b.collider),
                     a.collider->InstanceId(), b.collider->InstanceId()});
    }
  }

  std::set<std::pair<std::int64_t, std::int64_t>> before;
  for (const Pair& p : pairs_) before.emplace(p.idA, p.idB);
  std::set<std::pair<std::int64_t, std::int64_t>> after;
  for (const Pair& p : now) after.emplace(p.idA, p.idB);

  std::vector<Pair> exits;
  std::vector<Pair> kept;
  // With (1,2) and (1,3) from the last step and (1,3) and (2,3) now, (1,2) exits, (1,3) is kept
  // without a call and (2,3) enters.
  for (Pair& p : pairs_) {
    (after.count({p.idA, p.idB}) ? kept : exits).push_back(std::move(p));
  }
  std::vector<Pair> enters;
  for (Pair& p : now) {
    if (!before.count({p.idA, p.idB})) enters.push_back(std::move(p));
  }
  // Must be in place before any receiver runs, because destroying a collider in a callback edits
  // pairs_. Leavers are already out of it, so the hook does not announce their exit a second time.
  pairs_ = std::move(kept);

  // Receivers may move, disable or destroy things while we tell them; every call checks
  // that both colliders are still there. Leavers are told before newcomers.
  for (const Pair& p : exits) {
    // Both refs are tested again before the second call, as the first may have destroyed either
    // collider.
    if (p.a && p.b) Notify(*p.a, *p.b, false);
    if (p.a && p.b) Notify(*p.b, *p.a, false);
  }
  for (Pair& p : enters) {
    // A newcomer that lost a collider to an earlier callback is never listed, so no exit follows
    // an enter that nobody heard.
    if (!p.a || !p.b) continue;
    // Listed before anyone hears of it, so a collider destroyed from inside a receiver
    // still sends the matching exit.
    pairs_.push_back(p);
    Notify(*p.a, *p.b, true);
    if (p.a && p.b) Notify(*p.b, *p.a, true);
  }
}

void Physics::OnColliderDestroyed(BoxCollider& collider) {
  const std::int64_t id = collider.InstanceId();
  std::erase_if(colliders_, [&](const Ref<BoxCollider>& r) { return !r || r.Get() == &collider; });
  // Pairs are moved out of pairs_ before anyone is told: a receiver may destroy another collider
  // and re-enter this method, which would change the list during a walk over it.
  std::vector<Pair> gone;
  std::erase_if(pairs_, [&](Pair& p) {
    if (p.idA != id && p.idB != id) return false;
    gone.push_back(p);
    return true;
  });
  // The dying collider is still in memory for the length of this call.
  for (const Pair& p : gone) {
    // The dying collider can be on either side of the pair; the other side is the one that may
    // already be gone.
    BoxCollider* other = p.idA == id ? p.b.Get() : p.a.Get();
    if (!other) continue;
    Notify(*other, collider, false);
    Notify(collider, *other, false);
  }
}

void Physics::Notify(BoxCollider& self, BoxCollider& other, bool enter) {
  GameObject& object = self.GetGameObject();
  // An object on its way out or switched off hears nothing. Disabled components do hear,
  // so a receiver can switch itself on in answer.
  if (object.IsDestroyRequested() || !object.ActiveInHierarchy()) return;
  // Receivers are gathered before the first call, since a callback may change the object's
  // components. The Ref beside each pointer shows later whether that component still exists.
  std::vector<std::pair<Ref<Component>, TriggerReceiver*>> receivers;
  for (const auto& c : object.Components()) {
    if (c->IsDead() || !c->IsAwake()) continue;
    if (auto* r = dynamic_cast<TriggerReceiver*>(c.get())) receivers.emplace_back(*c, r);
  }
  Ref<BoxCollider> otherRef(other);
  for (auto& [component, receiver] : receivers) {
    // Tested before each call, because an earlier receiver may have destroyed this component or
    // the other collider; once the other is gone, the remaining receivers are skipped.
    if (!component || component->IsDead() || !otherRef) continue;
    if (enter) {
      receiver->OnTriggerEnter(other);
    } else {
      receiver->OnTriggerExit(other);
    }
  }
}

}  // namespace engine

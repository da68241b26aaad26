#include "engine/physics/OrientedBox.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathF.h"

namespace engine {
namespace {

constexpr float kParallel = 1e-12f;

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

struct SlabResult {
  float enter = -MathF::Infinity;
  float exit = MathF::Infinity;
  int enterAxis = -1;  // the slab entered last decides the face
};

// The line o + t d against the axis-aligned box [-h, h]; empty when it misses.
std::optional<SlabResult> Slabs(Vector3 o, Vector3 d, Vector3 h) {
  SlabResult r;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::fabs(d[axis]) < kParallel) {
      if (o[axis] < -h[axis] || o[axis] > h[axis]) return std::nullopt;
      continue;
    }
    float t1 = (-h[axis] - o[axis]) / d[axis];
    float t2 = (h[axis] - o[axis]) / d[axis];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > r.enter) {
      r.enter = t1;
      r.enterAxis = axis;
    }
    r.exit = std::min(r.exit, t2);
    if (r.enter > r.exit) return std::nullopt;
  }
  return r;
}

// Smallest t >= 0 at which o + t d enters the sphere (c, radius); d is unit length.
std::optional<float> EnterSphere(Vector3 o, Vector3 d, Vector3 c, float radius) {
  const Vector3 p = o - c;
  const float b = Vector3::Dot(p, d);
  const float disc = b * b - (p.SqrMagnitude() - radius * radius);
  if (disc < 0.0f) return std::nullopt;
  const float t = -b - std::sqrt(disc);
  if (t < 0.0f) return std::nullopt;
  return t;
}

// Smallest t >= 0 at which o + t d enters the side of the cylinder of the given radius
// around the box edge that runs along `axis` at the other two coordinates `at`.
std::optional<float> EnterEdge(Vector3 o, Vector3 d, Vector3 h, int axis, Vector3 at,
                               float radius) {
  const int b = (axis + 1) % 3;
  const int c = (axis + 2) % 3;
  const float px = o[b] - at[b], py = o[c] - at[c];
  const float qx = d[b], qy = d[c];
  const float qq = qx * qx + qy * qy;
  if (qq < kParallel) return std::nullopt;  // along the edge: its end spheres catch it
  const float pq = px * qx + py * qy;
  const float disc = pq * pq - qq * (px * px + py * py - radius * radius);
  if (disc < 0.0f) return std::nullopt;
  const float t = (-pq - std::sqrt(disc)) / qq;
  if (t < 0.0f) return std::nullopt;
  const float along = o[axis] + t * d[axis];
  if (along < -h[axis] || along > h[axis]) return std::nullopt;  // past the end: a corner
  return t;
}

Vector3 Clamp(Vector3 p, Vector3 h) {
  return {MathF::Clamp(p.x, -h.x, h.x), MathF::Clamp(p.y, -h.y, h.y), MathF::Clamp(p.z, -h.z, h.z)};
}

}  // namespace

Bounds OrientedBox::WorldBounds() const {
  const Vector3 extents = Abs(rotation * Vector3::Right()) * halfExtents.x +
                          Abs(rotation * Vector3::Up()) * halfExtents.y +
                          Abs(rotation * Vector3::Forward()) * halfExtents.z;
  return Bounds{center, extents};
}

bool OrientedBox::Contains(Vector3 p) const {
  const Vector3 local = ToLocalPoint(p);
  return std::fabs(local.x) <= halfExtents.x && std::fabs(local.y) <= halfExtents.y &&
         std::fabs(local.z) <= halfExtents.z;
}

Vector3 OrientedBox::ClosestPoint(Vector3 p) const {
  return ToWorldPoint(Clamp(ToLocalPoint(p), halfExtents));
}

float OrientedBox::SqrDistance(Vector3 p) const {
  const Vector3 local = ToLocalPoint(p);
  return (Clamp(local, halfExtents) - local).SqrMagnitude();
}

std::optional<BoxContact> OrientedBox::IntersectRay(Vector3 origin, Vector3 direction,
                                                    float maxDistance) const {
  const Vector3 o = ToLocalPoint(origin);
  const Vector3 d = ToLocalDirection(direction);
  const std::optional<SlabResult> s = Slabs(o, d, halfExtents);
  // enter < 0: the origin is inside (or the box lies behind it).
  if (!s || s->enterAxis < 0 || s->enter < 0.0f || s->enter > maxDistance) return std::nullopt;
  Vector3 n;
  n[s->enterAxis] = d[s->enterAxis] > 0.0f ? -1.0f : 1.0f;
  return BoxContact{s->enter, origin + direction * s->enter, ToWorldDirection(n)};
}

std::optional<BoxContact> OrientedBox::SweepSphere(Vector3 origin, float radius, Vector3 direction,
                                                   float maxDistance) const {
  radius = std::max(radius, 0.0f);
  if (maxDistance < 0.0f) return std::nullopt;
  const Vector3 o = ToLocalPoint(origin);
  const Vector3 h = halfExtents;
  if ((Clamp(o, h) - o).SqrMagnitude() <= radius * radius) {
    return BoxContact{0.0f, origin, -direction};
  }
  const Vector3 d = ToLocalDirection(direction);

  // The rounded box is the union of three boxes (the box pushed out by the radius along
  // one axis each), twelve edge cylinders and eight corner spheres. The origin lies
  // outside all of them, so the earliest entry into any one is the first contact.
  float best = MathF::Infinity;
  auto consider = [&](std::optional<float> t) {
    if (t && *t < best) best = *t;
  };
  for (int axis = 0; axis < 3; ++axis) {
    Vector3 pushed = h;
    pushed[axis] += radius;
    if (auto s = Slabs(o, d, pushed); s && s->enter >= 0.0f) consider(s->enter);
  }
  for (int axis = 0; axis < 3; ++axis) {
    const int b = (axis + 1) % 3;
    const int c = (axis + 2) % 3;
    for (float sb : {-1.0f, 1.0f}) {
      for (float sc : {-1.0f, 1.0f}) {
        Vector3 at;
        at[b] = sb * h[b];
        at[c] = sc * h[c];
        consider(EnterEdge(o, d, h, axis, at, radius));
      }
    }
  }
  for (float sx : {-1.0f, 1.0f}) {
    for (float sy : {-1.0f, 1.0f}) {
      for (float sz : {-1.0f, 1.0f}) {
        consider(EnterSphere(o, d, {sx * h.x, sy * h.y, sz * h.z}, radius));
      }
    }
  }
  if (best == MathF::Infinity || best > maxDistance) return std::nullopt;

  const Vector3 sphereCenter = o + d * best;
  const Vector3 contact = Clamp(sphereCenter, h);
  Vector3 n = sphereCenter - contact;
  const float length = n.Magnitude();
  if (length > 1e-6f) {
    n /= length;
  } else {
    // A zero radius touches the face itself: take the face the centre lies on.
    int axis = 0;
    for (int i = 1; i < 3; ++i) {
      if (std::fabs(contact[i]) - h[i] > std::fabs(contact[axis]) - h[axis]) axis = i;
    }
    n = Vector3::Zero();
    n[axis] = contact[axis] >= 0.0f ? 1.0f : -1.0f;
  }
  return BoxContact{best, ToWorldPoint(contact), ToWorldDirection(n)};
}

bool OrientedBox::OverlapsSphere(Vector3 sphereCenter, float radius) const {
  if (radius < 0.0f) return false;
  return SqrDistance(sphereCenter) <= radius * radius;
}

bool OrientedBox::Overlaps(const OrientedBox& other) const {
  const Vector3 a[3] = {rotation * Vector3::Right(), rotation * Vector3::Up(),
                        rotation * Vector3::Forward()};
  const Vector3 b[3] = {other.rotation * Vector3::Right(), other.rotation * Vector3::Up(),
                        other.rotation * Vector3::Forward()};
  const Vector3& ea = halfExtents;
  const Vector3& eb = other.halfExtents;
  float r[3][3];
  float absR[3][3];
  // The small bias keeps near-parallel edge pairs from producing a bogus axis.
  constexpr float kBias = 1e-6f;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = Vector3::Dot(a[i], b[j]);
      absR[i][j] = std::fabs(r[i][j]) + kBias;
    }
  }
  const Vector3 between = other.center - center;
  const float t[3] = {Vector3::Dot(between, a[0]), Vector3::Dot(between, a[1]),
                      Vector3::Dot(between, a[2])};

  for (int i = 0; i < 3; ++i) {
    const float rb = eb.x * absR[i][0] + eb.y * absR[i][1] + eb.z * absR[i][2];
    if (std::fabs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea.x * absR[0][j] + ea.y * absR[1][j] + ea.z * absR[2][j];
    const float dist = std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]);
    if (dist > ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      const float dist = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
      if (dist > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace engine

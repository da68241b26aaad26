/*
 * Provides a float triple for positions and directions, with products, projections, signed angles
 * and movement in three dimensions. The static functions carry the formulas, and the free
 * functions at the end forward to them, overloading the names used for the 2D type so that the
 * argument type picks the version. Projection feeds the plane projection, and the cross product
 * gives the signed angle its direction, so a change to either shows up in both places. Equality is
 * tolerant, unlike that of the integer vectors.
 */
#pragma once

#include <cassert>
#include <cmath>

#include "engine/math/MathF.h"
#include "engine/math/Vector2.h"

namespace engine {

// Left-handed, y up: the ground is the x-z plane, +z is forward, +x is right.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  // The constructors make this a non-aggregate, unlike Vector2. Without this defaulted one, a
  // plain Vector3 declaration would not compile.
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
  // Explicit, so a Vector2 does not silently turn into a Vector3 in a call; ToVector3 spells the
  // conversion out.
  constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}

  static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

  constexpr float& operator[](int i) {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }

  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Zero for vectors too short to give a reliable direction.
  Vector3 Normalized() const {
    float mag = Magnitude();
    // The comparison is false for a NaN length as well, so that case returns zero instead of
    // spreading NaN.
    return mag > 1e-5f ? Vector3{x / mag, y / mag, z / mag} : Zero();
  }
  void Normalize() { *this = Normalized(); }

  constexpr Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Argument order matters: Cross(Right, Up) is Forward, and swapping the two gives Back. Parallel
  // inputs give zero.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) {
    return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.Magnitude();
  }
  // Leaves t unrestricted, so t = -0.5 between x = 0 and x = 10 gives -5. Lerp is the variant that
  // clamps t first.
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, MathF::Clamp01(t));
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {MathF::Min(a.x, b.x), MathF::Min(a.y, b.y), MathF::Min(a.z, b.z)};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {MathF::Max(a.x, b.x), MathF::Max(a.y, b.y), MathF::Max(a.z, b.z)};
  }
  // Zero when onNormal is zero.
  static constexpr Vector3 Project(Vector3 v, Vector3 onNormal) {
    float sqr = Dot(onNormal, onNormal);
    // Keeps the division below away from a zero or vanishing squared length.
    if (sqr < MathF::Epsilon) return Zero();
    // Dividing by the squared length means onNormal need not be normalized. For v = (3, 4, 0) on
    // (2, 0, 0), f is 6 / 4 = 1.5 and the result is (3, 0, 0).
    float f = Dot(v, onNormal) / sqr;
    return {onNormal.x * f, onNormal.y * f, onNormal.z * f};
  }
  static constexpr Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    // Removing the part along the normal leaves the part in the plane: (3, 4, 0) with normal (0,
    // 2, 0) loses (0, 4, 0) and becomes (3, 0, 0). A zero normal projects to zero, so v comes back
    // unchanged.
    Vector3 p = Project(v, planeNormal);
    return {v.x - p.x, v.y - p.y, v.z - p.z};
  }
  // Unsigned angle in degrees, 0..180; 0 if either vector is ~zero.
  static float Angle(Vector3 from, Vector3 to) {
    float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Nearly parallel vectors can round to a cosine just outside -1..1, for which acos has no
    // result.
    float cosine = MathF::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * MathF::Rad2Deg;
  }
  // Signed like a rotation about axis: SignedAngle(Forward, Right, Up) == +90, matching
  // AngleAxis(90, Up) * Forward == Right. A zero sign counts as positive.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    // Cross(Forward, Right) is Up, so its dot with Up is 1 and the angle keeps its plus sign. Just
    // the sign of the dot is used: the length of axis has no effect, and the angle is measured
    // between the vectors themselves, not between their projections on the plane across axis.
    return Angle(from, to) * MathF::Sign(Dot(axis, Cross(from, to)));
  }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    // Comparing squares means vectors within the limit return unchanged without a square root.
    if (v.SqrMagnitude() > maxLength * maxLength) {
      Vector3 n = v.Normalized();
      return {n.x * maxLength, n.y * maxLength, n.z * maxLength};
    }
    return v;
  }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 diff{target.x - current.x, target.y - current.y, target.z - current.z};
    float sqr = diff.SqrMagnitude();
    // Returning target itself makes arrival exact, so a caller stepping repeatedly can test for
    // it. The zero test is needed separately because a negative step bypasses the second condition
    // and would otherwise divide by zero.
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
      return target;
    // The share of the remaining distance to cover: 3 out of 10 gives 0.3. A negative step makes
    // it negative and moves away from target.
    float f = maxDistanceDelta / std::sqrt(sqr);
    return {current.x + diff.x * f, current.y + diff.y * f, current.z + diff.z * f};
  }
  static constexpr Vector3 Reflect(Vector3 inDirection, Vector3 normal) {
    // Expects a unit normal; one of length 2 would scale the correction by 4. For (1, -1, 0) and
    // normal Up, f is 2 and the result is (1, 1, 0).
    float f = -2.0f * Dot(normal, inDirection);
    return {f * normal.x + inDirection.x, f * normal.y + inDirection.y,
            f * normal.z + inDirection.z};
  }
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
// Approximate: equal when the squared distance is below ~1e-10.
constexpr bool operator==(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < 9.99999944e-11f; }
// Defined through ==, so it shares the tolerance and two vectors a hair apart are not unequal.
constexpr bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

// Drops z / adds z = 0.
constexpr Vector2 ToVector2(Vector3 v) { return {v.x, v.y}; }
constexpr Vector3 ToVector3(Vector2 v) { return Vector3(v); }

constexpr float Dot(Vector3 a, Vector3 b) { return Vector3::Dot(a, b); }
constexpr Vector3 Cross(Vector3 a, Vector3 b) { return Vector3::Cross(a, b); }
inline float Distance(Vector3 a, Vector3 b) { return Vector3::Distance(a, b); }
constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return Vector3::Lerp(a, b, t); }
constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
  return Vector3::LerpUnclamped(a, b, t);
}
constexpr Vector3 Scale(Vector3 a, Vector3 b) { return Vector3::Scale(a, b); }
constexpr Vector3 Min(Vector3 a, Vector3 b) { return Vector3::Min(a, b); }
constexpr Vector3 Max(Vector3 a, Vector3 b) { return Vector3::Max(a, b); }
constexpr Vector3 Project(Vector3 v, Vector3 onNormal) { return Vector3::Project(v, onNormal); }
constexpr Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
  return Vector3::ProjectOnPlane(v, planeNormal);
}
inline float Angle(Vector3 from, Vector3 to) { return Vector3::Angle(from, to); }
inline float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  return Vector3::SignedAngle(from, to, axis);
}
inline Vector3 ClampMagnitude(Vector3 v, float maxLength) {
  return Vector3::ClampMagnitude(v, maxLength);
}
inline Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  return Vector3::MoveTowards(current, target, maxDistanceDelta);
}
constexpr Vector3 Reflect(Vector3 inDirection, Vector3 normal) {
  return Vector3::Reflect(inDirection, normal);
}

}  // namespace engine

/*
 * Provides a pair of floats with vector arithmetic, interpolation, angles and stepping toward a
 * target. The formulas live in the struct's static functions, and several have a free function of
 * the same name that forwards to them, so a change belongs in the struct. Lengths, angles and
 * clamping build on the squared magnitude, which saves a square root where a comparison is enough.
 * Equality between vectors is tolerant, so it is not transitive and does not suit hashing or
 * sorting.
 */
#pragma once

#include <cassert>
#include <cmath>

#include "engine/math/MathF.h"

namespace engine {

// An aggregate without constructors: braces fill x, then y, and a default-initialized value is
// zero.
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 One() { return {1.0f, 1.0f}; }
  static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

  // Callers must pass 0 or 1. With NDEBUG defined the assert disappears and any index other than 0
  // selects y.
  constexpr float& operator[](int i) {
    assert(i >= 0 && i < 2);
    return i == 0 ? x : y;
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 2);
    return i == 0 ? x : y;
  }

  constexpr float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Zero for vectors too short to give a reliable direction.
  Vector2 Normalized() const {
    float mag = Magnitude();
    // A NaN length fails this comparison too, so it also yields zero.
    return mag > 1e-5f ? Vector2{x / mag, y / mag} : Zero();
  }
  void Normalize() { *this = Normalized(); }

  constexpr Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr Vector2& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}.Magnitude(); }
  // A t outside 0..1 extrapolates: from x = 0 to x = 10, t = 1.5 gives 15.
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, MathF::Clamp01(t));
  }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2 Min(Vector2 a, Vector2 b) {
    return {MathF::Min(a.x, b.x), MathF::Min(a.y, b.y)};
  }
  static constexpr Vector2 Max(Vector2 a, Vector2 b) {
    return {MathF::Max(a.x, b.x), MathF::Max(a.y, b.y)};
  }
  // Unsigned angle in degrees, 0..180; 0 if either vector is ~zero.
  static float Angle(Vector2 from, Vector2 to) {
    // One root of the product equals the product of both lengths, at half the cost in roots.
    float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the quotient slightly past 1 or -1, where acos returns NaN, hence the
    // clamp.
    float cosine = MathF::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * MathF::Rad2Deg;
  }
  // Counter-clockwise is positive.
  static float SignedAngle(Vector2 from, Vector2 to) {
    // The second factor takes its sign from the z of the 3D cross product: from (1, 0) to (0, 1)
    // it is 1, giving +90.
    return Angle(from, to) * MathF::Sign(from.x * to.y - from.y * to.x);
  }
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    // Written out by component because the free operators are declared after the struct.
    Vector2 diff{target.x - current.x, target.y - current.y};
    float sqr = diff.SqrMagnitude();
    // When the step covers the remaining distance, the exact target is returned, so there is no
    // overshoot. The zero test also protects the division below when a negative step skips the
    // second test. A negative step moves away: from x = 0 with target 10, a step of -3 gives -3.
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
      return target;
    float dist = std::sqrt(sqr);
    return {current.x + diff.x / dist * maxDistanceDelta,
            current.y + diff.y / dist * maxDistanceDelta};
  }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    if (v.SqrMagnitude() > maxLength * maxLength) {
      Vector2 n = v.Normalized();
      return {n.x * maxLength, n.y * maxLength};
    }
    return v;
  }
  static constexpr Vector2 Reflect(Vector2 inDirection, Vector2 normal) {
    // Subtracts twice the part along normal, which must have unit length. For (1, -1) and normal
    // (0, 1) the dot is -1, f is 2 and the result is (1, 1).
    float f = -2.0f * Dot(normal, inDirection);
    return {f * normal.x + inDirection.x, f * normal.y + inDirection.y};
  }
  // Rotated 90 degrees counter-clockwise.
  static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
// Approximate: equal when the squared distance is below ~1e-10.
constexpr bool operator==(Vector2 a, Vector2 b) { return (a - b).SqrMagnitude() < 9.99999944e-11f; }
constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

constexpr float Dot(Vector2 a, Vector2 b) { return Vector2::Dot(a, b); }
inline float Distance(Vector2 a, Vector2 b) { return Vector2::Distance(a, b); }
constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return Vector2::Lerp(a, b, t); }
constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
  return Vector2::LerpUnclamped(a, b, t);
}
constexpr Vector2 Scale(Vector2 a, Vector2 b) { return Vector2::Scale(a, b); }
constexpr Vector2 Min(Vector2 a, Vector2 b) { return Vector2::Min(a, b); }
constexpr Vector2 Max(Vector2 a, Vector2 b) { return Vector2::Max(a, b); }
inline float Angle(Vector2 from, Vector2 to) { return Vector2::Angle(from, to); }
inline float SignedAngle(Vector2 from, Vector2 to) { return Vector2::SignedAngle(from, to); }
inline Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  return Vector2::MoveTowards(current, target, maxDistanceDelta);
}

}  // namespace engine

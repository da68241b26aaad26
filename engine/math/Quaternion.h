#pragma once

#include <cmath>

#include "engine/math/MathF.h"
#include "engine/math/Vector3.h"

namespace engine {

// A rotation. Numerically standard quaternion math on left-handed, y-up axes, so
// AngleAxis(90, Up) * Forward == Right. Angles are degrees. Default-constructed is identity.
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // Rotates about z first, then x, then y: Euler(x, y, z) == qy * qx * qz.
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 eulerDeg) { return Euler(eulerDeg.x, eulerDeg.y, eulerDeg.z); }
  // Identity for a zero axis.
  static Quaternion AngleAxis(float angleDeg, Vector3 axis);
  // Shortest rotation taking the direction of from onto to; opposite vectors turn 180
  // degrees about an axis as close to Up as possible (so level things stay level).
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  // Rotation whose Forward is forward and whose Up is as close to up as possible. Identity
  // for a zero forward; falls back to FromToRotation when up is parallel to forward.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  // From an orthonormal basis (the images of Right, Up, Forward).
  static Quaternion FromRotationColumns(Vector3 right, Vector3 up, Vector3 forward);

  static constexpr float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees between two rotations, 0..180.
  static float Angle(Quaternion a, Quaternion b);
  // Conjugate divided by the squared norm.
  static constexpr Quaternion Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n < MathF::Epsilon) return Identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
  }
  // Identity when the norm is ~zero.
  static Quaternion Normalize(Quaternion q);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, MathF::Clamp01(t));
  }
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  static Quaternion Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, MathF::Clamp01(t));
  }
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

  constexpr Quaternion Inverse() const { return Inverse(*this); }
  Quaternion Normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }
  // Each angle in [0, 360); Euler(q.EulerAngles()) is the same rotation as q. At +-90 pitch
  // the z angle is 0 and y carries the whole yaw.
  Vector3 EulerAngles() const;
  void ToAngleAxis(float& angleDeg, Vector3& axis) const;
};

constexpr Quaternion operator*(Quaternion a, Quaternion b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v (q is assumed unit length).
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
  Vector3 u{q.x, q.y, q.z};
  Vector3 t = 2.0f * Vector3::Cross(u, v);
  return v + q.w * t + Vector3::Cross(u, t);
}

// Approximate; q and -q are the same rotation and compare equal.
constexpr bool operator==(Quaternion a, Quaternion b) {
  return MathF::Abs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f;
}
constexpr bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

constexpr float Dot(Quaternion a, Quaternion b) { return Quaternion::Dot(a, b); }
inline float Angle(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b); }
constexpr Quaternion Inverse(Quaternion q) { return Quaternion::Inverse(q); }
inline Quaternion Normalize(Quaternion q) { return Quaternion::Normalize(q); }
inline Quaternion Slerp(Quaternion a, Quaternion b, float t) { return Quaternion::Slerp(a, b, t); }
inline Quaternion Lerp(Quaternion a, Quaternion b, float t) { return Quaternion::Lerp(a, b, t); }
inline Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  return Quaternion::RotateTowards(from, to, maxDegreesDelta);
}

}  // namespace engine

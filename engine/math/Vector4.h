/*
 * Provides a four-component float vector whose w separates points from directions when 3D values
 * meet matrices. The factory functions set w, and the arithmetic, the dot product and equality
 * treat it like the other three components.
 */
#pragma once

#include <cassert>
#include <cmath>

#include "engine/math/Vector3.h"

namespace engine {

// Homogeneous coordinates and matrix columns.
struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  // A point (w = 1) or a direction (w = 0).
  static constexpr Vector4 Point(Vector3 v) { return {v.x, v.y, v.z, 1.0f}; }
  // With w = 0 a matrix's translation column contributes nothing, so a direction turns and scales
  // but does not shift.
  static constexpr Vector4 Direction(Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }

  constexpr float& operator[](int i) {
    assert(i >= 0 && i < 4);
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 4);
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
  }

  constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6), not (1, 2, 3).
  constexpr Vector3 XYZ() const { return {x, y, z}; }

  static constexpr float Dot(Vector4 a, Vector4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
// Subtracting two points cancels w to 0, which leaves a direction.
constexpr Vector4 operator-(Vector4 a, Vector4 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vector4 operator*(float s, Vector4 a) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
// The tolerance covers w too, so Point(v) and Direction(v) differ by 1 and compare unequal.
constexpr bool operator==(Vector4 a, Vector4 b) { return (a - b).SqrMagnitude() < 9.99999944e-11f; }
constexpr bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

constexpr float Dot(Vector4 a, Vector4 b) { return Vector4::Dot(a, b); }

}  // namespace engine

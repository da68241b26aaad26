/*
 * Provides exact integer triples for grid cells and offsets, and converts them to and from the
 * float vector. Sums, products and squared lengths remain in int, whereas lengths and distances
 * switch to float. Comparison and the hash at the end both cover the same three fields, which is
 * what lets a cell serve as a key; a field added to the struct has to be added to the hash by
 * hand, while the defaulted comparison picks it up itself.
 */
#pragma once

#include <cassert>
#include <cmath>
#include <compare>
#include <cstddef>
#include <functional>

#include "engine/math/MathF.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

namespace engine {

// A cell or offset on an integer grid (same axes as Vector3).
struct Vector3Int {
  int x = 0;
  int y = 0;
  int z = 0;

  static constexpr Vector3Int Zero() { return {0, 0, 0}; }
  static constexpr Vector3Int One() { return {1, 1, 1}; }
  static constexpr Vector3Int Up() { return {0, 1, 0}; }
  static constexpr Vector3Int Down() { return {0, -1, 0}; }
  static constexpr Vector3Int Left() { return {-1, 0, 0}; }
  static constexpr Vector3Int Right() { return {1, 0, 0}; }
  static constexpr Vector3Int Forward() { return {0, 0, 1}; }
  static constexpr Vector3Int Back() { return {0, 0, -1}; }

  constexpr int& operator[](int i) {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }
  constexpr int operator[](int i) const {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }

  // The three squares must sum to a value that fits in int. With 32 bits and equal components,
  // 26754 still fits and 26755 overflows.
  constexpr int SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const {
    // Converted before squaring, so components too large for SqrMagnitude still give a usable
    // length.
    float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
    return std::sqrt(fx * fx + fy * fy + fz * fz);
  }

  // Exact equality; ordering is lexicographic (x, y, z) so it can key a std::map.
  constexpr auto operator<=>(const Vector3Int&) const = default;

  constexpr Vector3Int& operator+=(Vector3Int o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3Int& operator-=(Vector3Int o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vector3Int& operator*=(int s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }

  static float Distance(Vector3Int a, Vector3Int b) {
    // The differences are taken in int and must fit there; the conversion to float comes
    // afterwards, inside Magnitude.
    return Vector3Int{a.x - b.x, a.y - b.y, a.z - b.z}.Magnitude();
  }
  static constexpr Vector3Int Scale(Vector3Int a, Vector3Int b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  static constexpr Vector3Int Min(Vector3Int a, Vector3Int b) {
    return {MathF::Min(a.x, b.x), MathF::Min(a.y, b.y), MathF::Min(a.z, b.z)};
  }
  static constexpr Vector3Int Max(Vector3Int a, Vector3Int b) {
    return {MathF::Max(a.x, b.x), MathF::Max(a.y, b.y), MathF::Max(a.z, b.z)};
  }
  // Half to even per component.
  static Vector3Int RoundToInt(Vector3 v) {
    return {MathF::RoundToInt(v.x), MathF::RoundToInt(v.y), MathF::RoundToInt(v.z)};
  }
  static Vector3Int FloorToInt(Vector3 v) {
    return {MathF::FloorToInt(v.x), MathF::FloorToInt(v.y), MathF::FloorToInt(v.z)};
  }
  static Vector3Int CeilToInt(Vector3 v) {
    return {MathF::CeilToInt(v.x), MathF::CeilToInt(v.y), MathF::CeilToInt(v.z)};
  }
};

constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
// The lowest int has no positive counterpart, so no component may hold it here.
constexpr Vector3Int operator-(Vector3Int a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3Int operator*(Vector3Int a, int s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3Int operator*(int s, Vector3Int a) { return {a.x * s, a.y * s, a.z * s}; }

// Components beyond 2^24 in size may lose their last digits, so a round trip through float is not
// exact for them.
constexpr Vector3 ToVector3(Vector3Int v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
inline Vector3Int RoundToInt(Vector3 v) { return Vector3Int::RoundToInt(v); }
inline Vector3Int FloorToInt(Vector3 v) { return Vector3Int::FloorToInt(v); }
inline Vector3Int CeilToInt(Vector3 v) { return Vector3Int::CeilToInt(v); }
inline float Distance(Vector3Int a, Vector3Int b) { return Vector3Int::Distance(a, b); }

}  // namespace engine

// Lets the type key std::unordered_map and std::unordered_set without naming a hasher. Equality is
// exact, so equal cells hash alike, as those containers require.
template <>
struct std::hash<engine::Vector3Int> {
  std::size_t operator()(const engine::Vector3Int& v) const noexcept {
    std::size_t h = std::hash<int>{}(v.x);
    h ^= std::hash<int>{}(v.y) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    // Repeats the mixing step on an h that already holds x and y, so the result depends on the
    // order of the fields. Reordering these steps changes the hash values and the iteration order
    // of containers built on them.
    h ^= std::hash<int>{}(v.z) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
  }
};

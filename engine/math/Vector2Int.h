/*
 * Provides an exact integer pair for addressing grid cells, with conversions to and from the float
 * vector. Arithmetic stays in int, so results must fit that type, while lengths and distances are
 * computed in float. The defaulted comparison supplies both ordering and equality, and the hash at
 * the end reads the same two fields, so a value can key ordered and unordered containers alike.
 */
#pragma once

#include <cassert>
#include <cmath>
#include <compare>
#include <cstddef>
#include <functional>

#include "engine/math/MathF.h"
#include "engine/math/Vector2.h"

namespace engine {

struct Vector2Int {
  int x = 0;
  int y = 0;

  static constexpr Vector2Int Zero() { return {0, 0}; }
  static constexpr Vector2Int One() { return {1, 1}; }
  static constexpr Vector2Int Up() { return {0, 1}; }
  static constexpr Vector2Int Down() { return {0, -1}; }
  static constexpr Vector2Int Left() { return {-1, 0}; }
  static constexpr Vector2Int Right() { return {1, 0}; }

  constexpr int& operator[](int i) {
    assert(i >= 0 && i < 2);
    return i == 0 ? x : y;
  }
  constexpr int operator[](int i) const {
    assert(i >= 0 && i < 2);
    return i == 0 ? x : y;
  }

  // The sum must fit in int: with 32 bits, x = y = 32768 gives 2^31, one past the maximum.
  constexpr int SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const {
    // Converting before multiplying avoids the int overflow that SqrMagnitude can hit.
    return std::sqrt(static_cast<float>(x) * static_cast<float>(x) +
                     static_cast<float>(y) * static_cast<float>(y));
  }

  // Exact equality; ordering is lexicographic (x, then y) so it can key a std::map.
  constexpr auto operator<=>(const Vector2Int&) const = default;

  constexpr Vector2Int& operator+=(Vector2Int o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2Int& operator-=(Vector2Int o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vector2Int& operator*=(int s) {
    x *= s;
    y *= s;
    return *this;
  }

  static float Distance(Vector2Int a, Vector2Int b) {
    // Subtracting in int keeps nearby far-out cells distinct: 16777217 - 16777216 is 1, whereas
    // both numbers convert to the same float.
    return Vector2Int{a.x - b.x, a.y - b.y}.Magnitude();
  }
  static constexpr Vector2Int Scale(Vector2Int a, Vector2Int b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2Int Min(Vector2Int a, Vector2Int b) {
    return {MathF::Min(a.x, b.x), MathF::Min(a.y, b.y)};
  }
  static constexpr Vector2Int Max(Vector2Int a, Vector2Int b) {
    return {MathF::Max(a.x, b.x), MathF::Max(a.y, b.y)};
  }
  // Half to even per component.
  static Vector2Int RoundToInt(Vector2 v) {
    return {MathF::RoundToInt(v.x), MathF::RoundToInt(v.y)};
  }
  static Vector2Int FloorToInt(Vector2 v) {
    return {MathF::FloorToInt(v.x), MathF::FloorToInt(v.y)};
  }
  static Vector2Int CeilToInt(Vector2 v) { return {MathF::CeilToInt(v.x), MathF::CeilToInt(v.y)}; }
};

constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2Int operator-(Vector2Int a) { return {-a.x, -a.y}; }
constexpr Vector2Int operator*(Vector2Int a, int s) { return {a.x * s, a.y * s}; }
constexpr Vector2Int operator*(int s, Vector2Int a) { return {a.x * s, a.y * s}; }

// Exact up to 2^24 in either direction; larger components may be rounded to the nearest float.
constexpr Vector2 ToVector2(Vector2Int v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y)};
}
inline Vector2Int RoundToInt(Vector2 v) { return Vector2Int::RoundToInt(v); }
inline Vector2Int FloorToInt(Vector2 v) { return Vector2Int::FloorToInt(v); }
inline Vector2Int CeilToInt(Vector2 v) { return Vector2Int::CeilToInt(v); }
inline float Distance(Vector2Int a, Vector2Int b) { return Vector2Int::Distance(a, b); }

}  // namespace engine

template <>
struct std::hash<engine::Vector2Int> {
  std::size_t operator()(const engine::Vector2Int& v) const noexcept {
    std::size_t h = std::hash<int>{}(v.x);
    // A plain XOR of the two hashes would send every cell with x == y to 0 and give (1, 2) and (2,
    // 1) the same value. The constant and the shifted copies of h break up both patterns.
    h ^= std::hash<int>{}(v.y) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
  }
};

/*
 * Streams vectors, quaternions, colors and matrices as component text, each type through its own
 * PrintTo overload. The overloads must stay in namespace engine, where the types live, or gtest
 * falls back to its default output. They are inline because several test files include this
 * header.
 */
#pragma once

// Readable gtest failure messages for the math types (found by argument-dependent lookup).

#include <ostream>

#include "engine/math/Math.h"

namespace engine {

inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vector3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Vector4& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(const Vector2Int& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Vector3Int& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
  *os << "Quaternion(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "Color(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
inline void PrintTo(const Matrix4x4& m, std::ostream* os) {
  // Prints by row although storage is by column, so identity reads [1, 0, 0, 0; 0, 1, 0, 0; 0, 0,
  // 1, 0; 0, 0, 0, 1].
  for (int row = 0; row < 4; ++row) {
    *os << (row == 0 ? "[" : " ");
    for (int col = 0; col < 4; ++col) *os << m(row, col) << (col < 3 ? ", " : "");
    *os << (row == 3 ? "]" : ";");
  }
}

}  // namespace engine

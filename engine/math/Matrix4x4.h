#pragma once

#include <cassert>
#include <optional>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

// 4x4 matrix acting on column vectors (M * v). Storage is column-major: element (row, col)
// is m[col * 4 + row], so the columns are contiguous, ready for a graphics API.
struct Matrix4x4 {
  float m[16] = {};  // zero

  constexpr float& operator()(int row, int col) {
    assert(row >= 0 && row < 4 && col >= 0 && col < 4);
    return m[col * 4 + row];
  }
  constexpr float operator()(int row, int col) const {
    assert(row >= 0 && row < 4 && col >= 0 && col < 4);
    return m[col * 4 + row];
  }
  constexpr float Get(int row, int col) const { return (*this)(row, col); }
  constexpr void Set(int row, int col, float value) { (*this)(row, col) = value; }

  static constexpr Matrix4x4 Zero() { return {}; }
  static constexpr Matrix4x4 Identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
  }
  static constexpr Matrix4x4 Translate(Vector3 v) {
    Matrix4x4 r = Identity();
    r.m[12] = v.x;
    r.m[13] = v.y;
    r.m[14] = v.z;
    return r;
  }
  static Matrix4x4 Rotate(Quaternion q);
  static constexpr Matrix4x4 Scale(Vector3 v) {
    Matrix4x4 r;
    r.m[0] = v.x;
    r.m[5] = v.y;
    r.m[10] = v.z;
    r.m[15] = 1.0f;
    return r;
  }
  // Scales, then rotates, then translates: Translate(pos) * Rotate(rot) * Scale(scale).
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  // Left-handed projection for a camera looking along +z in view space. After the divide x
  // and y are in [-1, 1]; the near plane maps to z = -1 and the far plane to z = +1.
  static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
  // Left-handed orthographic projection with the same clip conventions as Perspective.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // Places an object at from, facing to: TRS(from, LookRotation(to - from, up), One).
  // Its inverse is a view matrix.
  static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up = Vector3::Up());

  // First three rows of a column / row.
  constexpr Vector3 GetColumn(int col) const {
    return {(*this)(0, col), (*this)(1, col), (*this)(2, col)};
  }
  constexpr Vector4 GetColumn4(int col) const {
    return {(*this)(0, col), (*this)(1, col), (*this)(2, col), (*this)(3, col)};
  }
  constexpr Vector4 GetRow(int row) const {
    return {(*this)(row, 0), (*this)(row, 1), (*this)(row, 2), (*this)(row, 3)};
  }
  // Sets the first three rows of a column; row 3 is left alone.
  constexpr void SetColumn(int col, Vector3 v) {
    (*this)(0, col) = v.x;
    (*this)(1, col) = v.y;
    (*this)(2, col) = v.z;
  }
  constexpr void SetColumn(int col, Vector4 v) {
    (*this)(0, col) = v.x;
    (*this)(1, col) = v.y;
    (*this)(2, col) = v.z;
    (*this)(3, col) = v.w;
  }

  // Full transform with the perspective divide.
  Vector3 MultiplyPoint(Vector3 p) const;
  // Affine transform (ignores the bottom row): faster, for TRS matrices.
  constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Direction: no translation.
  constexpr Vector3 MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }

  float Determinant() const;
  // General inverse; the zero matrix when singular (see TryInverse).
  Matrix4x4 Inverse() const;
  std::optional<Matrix4x4> TryInverse() const;
  constexpr Matrix4x4 Transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) r(col, row) = (*this)(row, col);
    return r;
  }
  static Matrix4x4 Inverse(const Matrix4x4& a) { return a.Inverse(); }
  static constexpr Matrix4x4 Transpose(const Matrix4x4& a) { return a.Transpose(); }

  constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
  // Rotation part of a TRS matrix; correct for positive, possibly non-uniform scale.
  Quaternion Rotation() const;
  // Lengths of the first three columns.
  Vector3 LossyScale() const;
};

constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a(row, k) * b(k, col);
      r(row, col) = sum;
    }
  }
  return r;
}

constexpr Vector4 operator*(const Matrix4x4& a, Vector4 v) {
  return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
          a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
          a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
          a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

// Approximate, column by column.
constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int col = 0; col < 4; ++col)
    if (a.GetColumn4(col) != b.GetColumn4(col)) return false;
  return true;
}
constexpr bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

}  // namespace engine

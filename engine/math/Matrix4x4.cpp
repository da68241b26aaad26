/*
 * Builds rotation, placement and projection matrices, and takes them apart again. TRS starts from
 * Rotate and LookAt goes through TRS, so they share one column layout: the images of the axes in
 * columns 0 to 2 and the position in column 3. Determinant and TryInverse both rest on Adjugate,
 * which does its sums in double, and Inverse only adds a fallback for the singular case.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace engine {

// Expects a unit quaternion, since nothing here divides by the norm. For 90 degrees about y, q is
// about (0, 0.707, 0, 0.707), so yy and wy are 1 and column 2 becomes (1, 0, 0): forward turns to
// right.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
  float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  Matrix4x4 r;
  r(0, 0) = 1.0f - (yy + zz);
  r(0, 1) = xy - wz;
  r(0, 2) = xz + wy;
  r(1, 0) = xy + wz;
  r(1, 1) = 1.0f - (xx + zz);
  r(1, 2) = yz - wx;
  r(2, 0) = xz - wy;
  r(2, 1) = yz + wx;
  r(2, 2) = 1.0f - (xx + yy);
  r(3, 3) = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
  Matrix4x4 r = Rotate(rotation);
  // Scaling the columns equals multiplying by a scale matrix on the right, without the full
  // product. The position is written afterwards, so it stays unscaled, and row 3 keeps the values
  // Rotate gave it.
  r.SetColumn(0, r.GetColumn(0) * scale.x);
  r.SetColumn(1, r.GetColumn(1) * scale.y);
  r.SetColumn(2, r.GetColumn(2) * scale.z);
  r.SetColumn(3, position);
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  // Cotangent of half the vertical angle: 90 degrees gives 1, and a narrower view gives a larger
  // factor.
  float f = 1.0f / std::tan(fovYDeg * MathF::Deg2Rad * 0.5f);
  Matrix4x4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // These two terms map the depth range after the divide by w. With zNear 1 and zFar 3 they are 2
  // and -3: depth 1 gives -1 / 1 = -1, and depth 3 gives 3 / 3 = 1.
  r(2, 2) = (zFar + zNear) / (zFar - zNear);
  r(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
  r(3, 2) = 1.0f;  // w = view z, positive in front of the camera
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
  Matrix4x4 r = Identity();
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = 2.0f / (zFar - zNear);
  // The offsets centre the range: left 0 and right 10 give scale 0.2 and offset -1, so 0 maps to
  // -1 and 10 to 1.
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::One());
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 r = *this * Vector4::Point(p);
  // A point with w = 0 has no finite image; it yields the zero vector instead of infinities.
  float inv = r.w != 0.0f ? 1.0f / r.w : 0.0f;
  return {r.x * inv, r.y * inv, r.z * inv};
}

namespace {

// Adjugate (the inverse times the determinant), in double so near-singular TRS matrices
// still invert well. The formula is the same for row- and column-major storage.
void Adjugate(const float* in, double* inv) {
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = in[i];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
}

}  // namespace

float Matrix4x4::Determinant() const {
  double inv[16];
  Adjugate(m, inv);
  // Column 0 of the matrix times row 0 of the adjugate gives the determinant. The products stay in
  // double until the final cast.
  return static_cast<float>(double(m[0]) * inv[0] + double(m[1]) * inv[4] + double(m[2]) * inv[8] +
                            double(m[3]) * inv[12]);
}

std::optional<Matrix4x4> Matrix4x4::TryInverse() const {
  double inv[16];
  Adjugate(m, inv);
  double det = double(m[0]) * inv[0] + double(m[1]) * inv[4] + double(m[2]) * inv[8] +
               double(m[3]) * inv[12];
  // Only an exact zero or a non-finite determinant is rejected. There is no tolerance because
  // small scales are still invertible: a uniform scale of 1e-10 has a determinant near 1e-30.
  if (det == 0.0 || !std::isfinite(det)) return std::nullopt;
  Matrix4x4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
  return r;
}

Matrix4x4 Matrix4x4::Inverse() const { return TryInverse().value_or(Zero()); }

Quaternion Matrix4x4::Rotation() const {
  // Normalising the columns strips the scale, leaving the unit axes that FromRotationColumns
  // expects.
  return Quaternion::FromRotationColumns(GetColumn(0).Normalized(), GetColumn(1).Normalized(),
                                         GetColumn(2).Normalized());
}

Vector3 Matrix4x4::LossyScale() const {
  // Lengths carry no sign, so a scale of -2 is reported as 2.
  return {GetColumn(0).Magnitude(), GetColumn(1).Magnitude(), GetColumn(2).Magnitude()};
}

}  // namespace engine

/*
 * Converts rotations between quaternions, Euler angles, axis and angle, and direction vectors, and
 * blends between them. Most trigonometry runs in double and is narrowed to float at the end.
 * LookRotation builds an orthonormal basis and hands it to FromRotationColumns, falling back to
 * FromToRotation when the basis is undefined. RotateTowards measures with Angle and then calls
 * SlerpUnclamped, which itself uses LerpUnclamped for nearly equal inputs.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Angles are reported in [0, 360); float rounding of 359.9999... must not give 360.
float WrapDegrees(double radians) {
  // fmod keeps the sign of its input, so -90 stays -90 here and the next step lifts it to 270.
  double deg = std::fmod(radians * (180.0 / 3.14159265358979323846), 360.0);
  if (deg < 0.0) deg += 360.0;
  float result = static_cast<float>(deg);
  if (result >= 360.0f) result = 0.0f;
  return result + 0.0f;  // no -0
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // Dividing by 360 rather than 180 converts degrees to radians and halves the angle in one step,
  // as quaternion components need.
  double hx = xDeg * (3.14159265358979323846 / 360.0);
  double hy = yDeg * (3.14159265358979323846 / 360.0);
  double hz = zDeg * (3.14159265358979323846 / 360.0);
  double sx = std::sin(hx), cx = std::cos(hx);
  double sy = std::sin(hy), cy = std::cos(hy);
  double sz = std::sin(hz), cz = std::cos(hz);
  // qy * qx, then * qz, written out.
  double yxX = cy * sx, yxY = sy * cx, yxZ = -sy * sx, yxW = cy * cx;
  return {static_cast<float>(yxX * cz + yxY * sz), static_cast<float>(yxY * cz - yxX * sz),
          static_cast<float>(yxW * sz + yxZ * cz), static_cast<float>(yxW * cz - yxZ * sz)};
}

Vector3 Quaternion::EulerAngles() const {
  double qx = x, qy = y, qz = z, qw = w;
  double n = qx * qx + qy * qy + qz * qz + qw * qw;
  if (n <= 0.0) return Vector3::Zero();
  // Scaling by 2 / n makes the matrix entries right for a quaternion of any non-zero length.
  double s = 2.0 / n;
  // Rotation matrix entries (row, col) of Ry * Rx * Rz.
  double m00 = 1.0 - s * (qy * qy + qz * qz);
  double m02 = s * (qx * qz + qw * qy);
  double m10 = s * (qx * qy + qw * qz);
  double m11 = 1.0 - s * (qx * qx + qz * qz);
  double m12 = s * (qy * qz - qw * qx);
  double m20 = s * (qx * qz - qw * qy);
  double m22 = 1.0 - s * (qx * qx + qy * qy);
  double sinX = -m12;
  // Never negative, so pitch comes out within -90..90 before wrapping; -30 is reported as 330.
  // Using atan2 also tolerates a sine that rounding pushed slightly past 1.
  double cosX = std::hypot(m10, m11);
  double ax = std::atan2(sinX, cosX);
  double ay, az;
  // This threshold is reached within about 0.03 degrees of vertical, where the terms used in the
  // other branch all shrink towards zero.
  if (cosX < 5e-4) {
    // Looking straight up or down: yaw and roll share one axis, give it all to yaw.
    az = 0.0;
    ay = std::atan2(-m20, m00);
  } else {
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  }
  return {WrapDegrees(ax), WrapDegrees(ay), WrapDegrees(az)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
  double len =
      std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
  if (len < 1e-12) return Identity();
  double half = angleDeg * (3.14159265358979323846 / 360.0);
  // Dividing by the length here lets callers pass an axis that is not normalised.
  double s = std::sin(half) / len;
  return {static_cast<float>(axis.x * s), static_cast<float>(axis.y * s),
          static_cast<float>(axis.z * s), static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  // Rounding can leave w slightly beyond 1, for which acos would return NaN.
  double cw = std::clamp(static_cast<double>(q.w), -1.0, 1.0);
  angleDeg = static_cast<float>(2.0 * std::acos(cw) * (180.0 / 3.14159265358979323846));
  double s = std::sqrt(1.0 - cw * cw);
  if (s < 1e-7) {
    axis = Vector3::Right();  // no rotation: any axis will do
  } else {
    axis = Vector3{static_cast<float>(q.x / s), static_cast<float>(q.y / s),
                   static_cast<float>(q.z / s)};
  }
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 f = from.Normalized();
  Vector3 t = to.Normalized();
  if (f == Vector3::Zero() || t == Vector3::Zero()) return Identity();
  float d = Vector3::Dot(f, t);
  if (d >= 1.0f - 1e-6f) return Identity();
  // For opposite directions the cross product and 1 + d both vanish, so the formula below has no
  // axis to offer. Up projected off f supplies one, or Right when f is itself vertical; w = 0
  // means a half turn.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = Vector3::ProjectOnPlane(Vector3::Up(), f);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::ProjectOnPlane(Vector3::Right(), f);
    axis.Normalize();
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  // Half-way trick: (cross, 1 + dot) normalised is the rotation by the full angle.
  Vector3 c = Vector3::Cross(f, t);
  // Forward to Right gives cross (0, 1, 0) and d = 0, which normalises to about (0, 0.707, 0,
  // 0.707): 90 degrees about Up.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f == Vector3::Zero()) return Identity();
  // The operand order matters: Up cross Forward gives Right, and swapping them would mirror the
  // basis.
  Vector3 r = Vector3::Cross(up.Normalized(), f);
  if (r.SqrMagnitude() < 1e-10f) return FromToRotation(Vector3::Forward(), f);
  r.Normalize();
  // Rebuilt from f and r so the basis is orthonormal even when the given up is tilted; both are
  // unit and perpendicular, so it needs no normalising.
  Vector3 u = Vector3::Cross(f, r);
  return FromRotationColumns(r, u, f);
}

Quaternion Quaternion::FromRotationColumns(Vector3 right, Vector3 up, Vector3 forward) {
  double m00 = right.x, m10 = right.y, m20 = right.z;
  double m01 = up.x, m11 = up.y, m21 = up.z;
  double m02 = forward.x, m12 = forward.y, m22 = forward.z;
  double trace = m00 + m11 + m22;
  double qx, qy, qz, qw;
  // Divide by the largest component to stay accurate.
  if (trace > 0.0) {
    double s = 0.5 / std::sqrt(trace + 1.0);
    qw = 0.25 / s;
    qx = (m21 - m12) * s;
    qy = (m02 - m20) * s;
    qz = (m10 - m01) * s;
  } else if (m00 > m11 && m00 > m22) {
    // s is four times the size of qx. For a half turn about x the diagonal is (1, -1, -1), so s =
    // 4, qx = 1 and qw = 0. The max keeps rounding from sending a negative value to sqrt.
    double s = 2.0 * std::sqrt(std::max(0.0, 1.0 + m00 - m11 - m22));
    qw = (m21 - m12) / s;
    qx = 0.25 * s;
    qy = (m01 + m10) / s;
    qz = (m02 + m20) / s;
  } else if (m11 > m22) {
    double s = 2.0 * std::sqrt(std::max(0.0, 1.0 + m11 - m00 - m22));
    qw = (m02 - m20) / s;
    qx = (m01 + m10) / s;
    qy = 0.25 * s;
    qz = (m12 + m21) / s;
  } else {
    double s = 2.0 * std::sqrt(std::max(0.0, 1.0 + m22 - m00 - m11));
    qw = (m10 - m01) / s;
    qx = (m02 + m20) / s;
    qy = (m12 + m21) / s;
    qz = 0.25 * s;
  }
  return Normalize({static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz),
                    static_cast<float>(qw)});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
  double na = double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z + double(a.w) * a.w;
  double nb = double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z + double(b.w) * b.w;
  if (na <= 0.0 || nb <= 0.0) return 0.0f;
  // The absolute value treats q and -q as one rotation, and the cap at 1 keeps acos in its domain.
  double c = std::min(std::fabs(dot) / std::sqrt(na * nb), 1.0);
  return static_cast<float>(2.0 * std::acos(c) * (180.0 / 3.14159265358979323846));
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float n = std::sqrt(Dot(q, q));
  if (n < 1e-6f) return Identity();
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  a = Normalize(a);
  b = Normalize(b);
  float d = Dot(a, b);
  if (d < 0.0f) {  // take the short way round
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Close to parallel, sinTheta nears zero and the weights below lose accuracy. The limit
  // corresponds to rotations less than about 3.6 degrees apart, where a normalised lerp is nearly
  // identical.
  if (d > 0.9995f) return LerpUnclamped(a, b, t);
  double theta = std::acos(static_cast<double>(d));
  double sinTheta = std::sin(theta);
  float wa = static_cast<float>(std::sin((1.0 - t) * theta) / sinTheta);
  float wb = static_cast<float>(std::sin(t * theta) / sinTheta);
  return Normalize(
      {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  // Negating b leaves its rotation unchanged but puts it on the same side as a, so the blend takes
  // the shorter path.
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize(
      {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  // Equal rotations return early, which also avoids dividing by zero below.
  if (angle == 0.0f) return to;
  // The cap prevents overshooting to. With 90 degrees between them and a delta of 30, t is 1/3.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

}  // namespace engine

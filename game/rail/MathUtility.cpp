/*
 * Small geometry helpers that keep no state between calls. Most work on their arguments alone, but
 * GetShowRect reads the current screen and ClampViewOnGround the main camera, so their results
 * change with those.
 */
#include "game/rail/MathUtility.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/math/MathF.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/platform/Screen.h"

namespace game {

using engine::Vector3;
using engine::Vector3Int;

Vector3 MathUtility::GetNearLocationOnLine(Vector3 target, Vector3 pointA, Vector3 pointB) {
  const Vector3 v = pointB - pointA;
  const Vector3 w = target - pointA;
  const float dot = engine::Dot(v, w);
  if (dot < 0.0f) return pointA;
  const float length = v.Magnitude();
  if (length < 0.0001f) return pointA;
  // dot / length is how far along the line the target projects. For A (0, 0, 0), B (4, 0, 0) and
  // target (3, 2, 0) it is 12 / 4 = 3, so the result is (3, 0, 0).
  if (dot / length > length) return pointB;
  return pointA + v * (dot / length) / length;
}

Vector3Int MathUtility::NineTileDir(Vector3 direction) {
  const float a = engine::SignedAngle(Vector3::Right(), direction, Vector3::Up()) / 45.0f;
  // Counts whole 45-degree turns from +X: 50 degrees is 1.11, rounded to 1.
  const float k = engine::MathF::RoundHalfEven(a);
  const Vector3 r = engine::Quaternion::AngleAxis(k * 45.0f, Vector3::Up()) * Vector3::Right();
  auto step = [](float value) {
    // Rotation leaves tiny remainders where a component should be zero; without the threshold a
    // straight step would turn diagonal. World z becomes grid y.
    if (std::fabs(value) < 0.00001f) return 0;
    return value > 0.0f ? 1 : -1;
  };
  return {step(r.x), step(r.z), 0};
}

bool MathUtility::IsNearlyZero(float value) { return -0.00001f < value && value < 0.00001f; }

engine::Rect MathUtility::GetShowRect() {
  const engine::Screen& screen = engine::Screen::Get();
  const float a = static_cast<float>(screen.Height()) / static_cast<float>(screen.Width());
  if (a < DesignAspect) {
    // A 2000 x 1000 screen has a = 0.5, so the width is 0.889 with equal bars at the sides.
    const float width = a / DesignAspect;
    return {(1.0f - width) * 0.5f, 0.0f, width, 1.0f};
  }
  const float height = DesignAspect / a;
  return {0.0f, (1.0f - height) * 0.5f, 1.0f, height};
}

Vector3 MathUtility::ClampViewOnGround(Vector3 location, Vector3 center, float length) {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) {
    engine::Log::Error("MathUtility.ClampViewOnGround: no main camera; the point is kept");
    return location;
  }
  const Vector3 c = camera->WorldToViewportPoint(center);
  const Vector3 l = camera->WorldToViewportPoint(location);
  const engine::Vector2 offset =
      engine::Vector2::ClampMagnitude(engine::Vector2{l.x - c.x, l.y - c.y}, length);
  const engine::Ray ray = camera->ViewportPointToRay(Vector3{c.x + offset.x, c.y + offset.y, c.z});
  // A ray along the ground never meets it.
  if (IsNearlyZero(ray.direction.y)) return location;
  // Follows the ray to the height y = 0.
  return ray.origin - ray.direction * (ray.origin.y / ray.direction.y);
}

float MathUtility::MapRangeClamped(float value, float inA, float inB, float outA, float outB) {
  return engine::MathF::Lerp(outA, outB, engine::MathF::InverseLerp(inA, inB, value));
}

float MathUtility::ClampAngle(float angle, float repeatMax) {
  // With repeatMax 180, 190 becomes 370, wraps to 10 and ends at -170.
  float wrapped = engine::MathF::Repeat(angle + repeatMax, repeatMax * 2.0f) - repeatMax;
  if (wrapped >= repeatMax) wrapped -= repeatMax * 2.0f;
  return wrapped;
}

float MathUtility::InterpExpoOut(float a, float b, float alpha) {
  // The curve only reaches 1 - 2^-10, about 0.999, at alpha 1, so b is returned directly.
  if (alpha == 1.0f) return b;
  return a + (b - a) * (1.0f - std::pow(2.0f, -10.0f * alpha));
}

}  // namespace game

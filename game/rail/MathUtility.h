#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"

namespace game {

// Vector helpers of the rail world, and the playable part of the screen.
class MathUtility {
 public:
  // Height / width of the screen the stages are designed for (16:9 landscape).
  static constexpr float DesignAspect = 0.5625f;

  // The point of segment A-B nearest to the target; A for a segment shorter than 0.0001.
  static engine::Vector3 GetNearLocationOnLine(engine::Vector3 target, engine::Vector3 pointA,
                                               engine::Vector3 pointB);
  // A world direction snapped to one of the eight grid steps (dx, dy, 0); zero gives (1, 0, 0).
  static engine::Vector3Int NineTileDir(engine::Vector3 direction);
  static bool IsNearlyZero(float value);
  // The centred 16:9 part of the current screen, in viewport units.
  static engine::Rect GetShowRect();
  // The ground point under a screen position kept within `length` (viewport units) of the
  // centre's screen position.
  static engine::Vector3 ClampViewOnGround(engine::Vector3 location, engine::Vector3 center,
                                           float length);
  // Linear from [inA, inB] to [outA, outB], clamped to the output range; outA when inA == inB.
  static float MapRangeClamped(float value, float inA, float inB, float outA, float outB);
  // Wraps into [-repeatMax, repeatMax).
  static float ClampAngle(float angle, float repeatMax);
  static float InterpExpoOut(float a, float b, float alpha);
};

}  // namespace game

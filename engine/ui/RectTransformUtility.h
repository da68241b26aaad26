#pragma once

#include <optional>

#include "engine/camera/Camera.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class RectTransform;

// Screen points and UI rectangles. The camera is the one that sees the rectangle's
// canvas (Canvas::EventCamera); null for an overlay canvas, whose world space is
// screen pixels. Screen points have their origin at the bottom left.
class RectTransformUtility {
 public:
  // Where the screen point, seen through the camera, meets the rectangle's plane; none
  // when the plane is edge-on or (through a camera) behind it.
  static std::optional<Vector3> ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                                   Vector2 screenPoint,
                                                                   const Camera* camera);
  // The same point in the rectangle's own space (its pivot is the origin).
  static std::optional<Vector2> ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                                   Vector2 screenPoint,
                                                                   const Camera* camera);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                           const Camera* camera);
  // The screen point of a world point: through the camera, or x and y as they are.
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
};

}  // namespace engine

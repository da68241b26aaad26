/*
 * Carries points between the screen and a rectangle's plane by casting a ray and meeting the plane
 * with it. The containment test builds on the local point, which builds on the world point, so a
 * miss in the first step comes back as no point or false.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Ray.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::optional<Vector3> RectTransformUtility::ScreenPointToWorldPointInRectangle(
    const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
  // The plane is read from the transform, which may lag behind the rectangle's values until it is
  // laid out.
  rect.ForceUpdate();
  const Transform& transform = rect.GetTransform();
  const Vector3 planePoint = transform.Position();
  const Vector3 normal = transform.Rotation() * Vector3::Forward();
  const Ray ray = camera ? camera->ScreenPointToRay(screenPoint)
                         : Ray(Vector3{screenPoint.x, screenPoint.y, 0.0f}, Vector3::Forward());
  const float facing = Vector3::Dot(ray.direction, normal);
  // A ray nearly parallel to the plane has no usable meeting point, and the division below would
  // blow up.
  if (std::fabs(facing) < 1e-6f) return std::nullopt;
  // Distance along the ray: a plane 10 ahead, met head-on, gives 10 / 1.
  const float distance = Vector3::Dot(planePoint - ray.origin, normal) / facing;
  // An overlay's line runs both ways; a camera sees only what lies in front of it.
  if (camera && distance < 0.0f) return std::nullopt;
  return ray.GetPoint(distance);
}

std::optional<Vector2> RectTransformUtility::ScreenPointToLocalPointInRectangle(
    const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
  const auto world = ScreenPointToWorldPointInRectangle(rect, screenPoint, camera);
  if (!world) return std::nullopt;
  const Vector3 local = rect.GetTransform().InverseTransformPoint(*world);
  return Vector2{local.x, local.y};
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        Vector2 screenPoint, const Camera* camera) {
  const auto local = ScreenPointToLocalPointInRectangle(rect, screenPoint, camera);
  return local && rect.GetRect().Contains(*local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
  if (!camera) return {worldPoint.x, worldPoint.y};
  const Vector3 screen = camera->WorldToScreenPoint(worldPoint);
  return {screen.x, screen.y};
}

}  // namespace engine

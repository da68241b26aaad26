/*
 * Converts points between world, viewport and screen space, builds rays and matrices, and finds
 * the main camera. World points pass through camera space, where HalfView, which rests on Aspect
 * and so on PixelRect, gives the scale to 0..1. The screen size is read anew on each such call, so
 * results follow a resize at once. Main keeps its answer per world and searches again when the
 * camera epoch has changed or the kept camera is gone.
 */
#include "engine/camera/Camera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/MathF.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {

// Points in the camera's own plane have no projection; push them just in front or
// behind so the result stays finite (far off the view) instead of dividing by zero.
float SafeDepth(float z) {
  constexpr float kMin = 1e-7f;
  if (std::fabs(z) >= kMin) return z;
  return z < 0.0f ? -kMin : kMin;
}

// The last answer of Camera::Main in a world, and the world's camera epoch it holds for.
struct MainCameraCache : WorldService {
  explicit MainCameraCache(World&) {}
  std::uint64_t epoch = 0;  // the world's epochs start at 1
  Ref<Camera> camera;
  // Tells a camera that has gone, which calls for a new search, from a search that found none,
  // whose empty answer stands until the epoch changes.
  bool found = false;
};

Camera* FindMain(const World& world) {
  for (GameObject* go : world.FindGameObjectsWithTag("MainCamera")) {
    for (Camera* camera : go->GetComponents<Camera>()) {
      if (camera->IsEnabled()) return camera;
    }
  }
  return nullptr;
}

}  // namespace

Camera* Camera::Main() {
  if (!World::HasCurrent()) return nullptr;
  World& world = World::Current();
  auto& cache = world.Service<MainCameraCache>();
  // A camera that is gone reads empty; look again then too.
  if (cache.epoch != world.CameraEpoch() || (cache.found && !cache.camera)) {
    Camera* camera = FindMain(world);
    cache.camera = camera ? Ref<Camera>(*camera) : Ref<Camera>();
    cache.found = camera != nullptr;
    cache.epoch = world.CameraEpoch();
  }
  return cache.camera.Get();
}

void Camera::OnEnable() { GetWorld().NoteCameraChange(); }
void Camera::OnDisable() { GetWorld().NoteCameraChange(); }
void Camera::OnDestroy() { GetWorld().NoteCameraChange(); }

Rect Camera::PixelRect() const {
  const Screen& screen = GetWorld().Service<Screen>();
  const float w = static_cast<float>(screen.Width());
  const float h = static_cast<float>(screen.Height());
  // The far edges are clamped to no less than the near ones, so a rect off the screen becomes
  // empty and not negative: x from 1.5 to 2 gives 1 and 1. On an 800-pixel width, x from 0.5 to
  // 1.5 gives 400 to 800.
  const float xMin = MathF::Clamp01(rect.xMin());
  const float yMin = MathF::Clamp01(rect.yMin());
  const float xMax = MathF::Clamp(rect.xMax(), xMin, 1.0f);
  const float yMax = MathF::Clamp(rect.yMax(), yMin, 1.0f);
  return Rect::MinMaxRect(xMin * w, yMin * h, xMax * w, yMax * h);
}

float Camera::Aspect() const {
  const Rect r = PixelRect();
  return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

Vector2 Camera::HalfView() const {
  const float aspect = Aspect();
  // A 60 degree field of view gives the tangent of 30 degrees, about 0.577, and at 16:9 a half
  // width of about 1.026.
  const float halfHeight =
      orthographic ? orthographicSize : std::tan(fieldOfView * MathF::Deg2Rad * 0.5f);
  return {halfHeight * aspect, halfHeight};
}

Vector3 Camera::ToCameraSpace(Vector3 world) const {
  const Transform& t = GetTransform();
  return Quaternion::Inverse(t.Rotation()) * (world - t.Position());
}

Vector3 Camera::ToWorldSpace(Vector3 cameraSpace) const {
  const Transform& t = GetTransform();
  return t.Position() + t.Rotation() * cameraSpace;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 v = ToCameraSpace(world);
  const Vector2 half = HalfView();
  const float scale = orthographic ? 1.0f : 1.0f / SafeDepth(v.z);
  // With orthographicSize 5 and aspect 2, half is (10, 5), so a point 5 to the right lands at 0.5
  // + 0.5 * 5 / 10 = 0.75. The returned z is the true depth, not the one SafeDepth adjusted.
  return {0.5f + 0.5f * v.x * scale / half.x, 0.5f + 0.5f * v.y * scale / half.y, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Vector2 half = HalfView();
  // The perspective view widens with distance, so the offset is scaled by z; at z 0 the result is
  // the camera's own position.
  const float depth = orthographic ? 1.0f : viewport.z;
  const Vector3 v{(viewport.x * 2.0f - 1.0f) * half.x * depth,
                  (viewport.y * 2.0f - 1.0f) * half.y * depth, viewport.z};
  return ToWorldSpace(v);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  const Rect r = PixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  const Rect r = PixelRect();
  // An empty rect divides by 1, which avoids a division by zero.
  const float w = r.width > 0.0f ? r.width : 1.0f;
  const float h = r.height > 0.0f ? r.height : 1.0f;
  return {(screen.x - r.x) / w, (screen.y - r.y) / h, screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  const Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  if (orthographic) return Ray(onNear, GetTransform().Forward());
  // Perspective rays lead away from the camera's position, while orthographic ones all run along
  // forward.
  return Ray(onNear, onNear - GetTransform().Position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
  const Transform& t = GetTransform();
  // Built with scale one to match ToCameraSpace, which uses position and rotation only.
  return Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
  if (orthographic) {
    const Vector2 half = HalfView();
    return Matrix4x4::Ortho(-half.x, half.x, -half.y, half.y, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, Aspect(), nearClipPlane, farClipPlane);
}

}  // namespace engine

/*
 * Finds an object's affine map to output pixels by projecting its local origin and one probe point
 * along each axis, then taking the differences.
 */
#include "app/render/UiProjection.h"

namespace app {
namespace {

// Far enough apart that float rounding of far-away planes stays well below a pixel.
constexpr float kProbe = 100.0f;

}  // namespace

std::optional<engine::Vector2> UiProjection::WorldToOutput(engine::Vector3 world,
                                                           const CameraView* camera,
                                                           float pixelScale) {
  if (!camera) return engine::Vector2{world.x * pixelScale, world.y * pixelScale};
  const engine::Vector4 clip = camera->ToClip(world);
  // At or behind the camera plane the division by w would blow up or mirror the point, so there is
  // no result.
  if (clip.w <= 1e-6f) return std::nullopt;
  return camera->ClipToScreen(clip);
}

std::optional<UiProjection> UiProjection::Of(const engine::Transform& transform,
                                             const CameraView* camera, float pixelScale) {
  const auto o = WorldToOutput(transform.TransformPoint({0.0f, 0.0f, 0.0f}), camera, pixelScale);
  const auto x = WorldToOutput(transform.TransformPoint({kProbe, 0.0f, 0.0f}), camera, pixelScale);
  const auto y = WorldToOutput(transform.TransformPoint({0.0f, kProbe, 0.0f}), camera, pixelScale);
  if (!o || !x || !y) return std::nullopt;
  // Probes landing 250 pixels apart over 100 local units give 2.5 pixels per unit.
  return UiProjection{*o, (*x - *o) / kProbe, (*y - *o) / kProbe};
}

}  // namespace app

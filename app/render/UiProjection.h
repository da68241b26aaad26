#pragma once

#include <optional>

#include "app/render/CameraView.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace app {

// How an object's flat local space (x, y) lands in output pixels (origin bottom left):
// an affine map, exact for anything lying in a screen-facing plane — every canvas, and a
// camera canvas's plane faces its camera. Copied out per object, so drawing never writes
// to the scene.
struct UiProjection {
  engine::Vector2 origin;
  engine::Vector2 axisX{1.0f, 0.0f};  // output pixels per local unit along x
  engine::Vector2 axisY{0.0f, 1.0f};

  engine::Vector2 Map(engine::Vector2 local) const {
    return origin + axisX * local.x + axisY * local.y;
  }
  float ScaleX() const { return axisX.Magnitude(); }
  float ScaleY() const { return axisY.Magnitude(); }

  // World points to output pixels: through the camera, or (no camera: an overlay canvas,
  // whose world is screen pixels) scaled by pixelScale. None behind the camera.
  static std::optional<engine::Vector2> WorldToOutput(engine::Vector3 world,
                                                      const CameraView* camera, float pixelScale);
  // The object's local plane; none when it lies behind the camera.
  static std::optional<UiProjection> Of(const engine::Transform& transform,
                                        const CameraView* camera, float pixelScale);
};

}  // namespace app

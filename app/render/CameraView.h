#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {
class Camera;
}

namespace app {

// What the renderer needs of a camera for one frame, copied out so that drawing never
// reaches back into the scene. Screen points are output pixels, origin bottom left.
struct CameraView {
  engine::Matrix4x4 worldToClip = engine::Matrix4x4::Identity();
  engine::Rect pixelRect;  // in output pixels
  engine::Vector3 position;
  engine::Vector3 forward = engine::Vector3::Forward();
  engine::Vector3 up = engine::Vector3::Up();
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  bool orthographic = false;

  // pixelScale maps the game's screen pixels to output pixels (2 when supersampling).
  static CameraView From(const engine::Camera& camera, float pixelScale = 1.0f);

  engine::Vector4 ToClip(engine::Vector3 world) const {
    return worldToClip * engine::Vector4::Point(world);
  }
  // For clip points in front of the camera (w > 0).
  engine::Vector2 ClipToScreen(engine::Vector4 clip) const;
  // Distance in front of the camera along its forward axis: the painter's sort key.
  float Depth(engine::Vector3 world) const { return engine::Dot(world - position, forward); }
  // Whether a face with this outward normal through this point faces away from the eye.
  bool IsBackFacing(engine::Vector3 point, engine::Vector3 normal) const;
};

}  // namespace app

#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Ray.h"

namespace engine {

// A view of the world from its object's transform, looking along the transform's forward
// (+z), up along its up. Viewport points run 0..1 across the camera's rect, screen points
// are pixels of the Screen; both have their origin at the bottom left, and their z is the
// distance in front of the camera along its forward axis (world units). The transform's
// scale plays no part.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees (perspective)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Rect rect{0.0f, 0.0f, 1.0f, 1.0f};  // part of the screen drawn into, normalised
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units (orthographic)

  // The first enabled camera on an active object tagged "MainCamera" in the current
  // world, in creation order; null when there is none. Found again only after the
  // world's CameraEpoch moved on.
  static Camera* Main();

  // rect on the current screen size, clipped to the screen.
  Rect PixelRect() const;
  float PixelWidth() const { return PixelRect().width; }
  float PixelHeight() const { return PixelRect().height; }
  // Width / height of the pixel rect (1 for an empty rect).
  float Aspect() const;

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // z of the point is the distance in front of the camera.
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;

  // Rays start on the near plane and run through the point; z of the point is ignored.
  Ray ViewportPointToRay(Vector3 viewport) const;
  Ray ViewportPointToRay(Vector2 viewport) const { return ViewportPointToRay(Vector3(viewport)); }
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3(screen)); }

  // For renderers: world to camera space (+z forward, as above) and camera space to clip
  // space (Matrix4x4::Perspective / Ortho conventions).
  Matrix4x4 WorldToCameraMatrix() const;
  Matrix4x4 ProjectionMatrix() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  std::string TypeName() const override { return "Camera"; }

 private:
  // Camera-space point (x right, y up, z forward) of a world point, and back.
  Vector3 ToCameraSpace(Vector3 world) const;
  Vector3 ToWorldSpace(Vector3 cameraSpace) const;
  // Half the view's width and height at distance 1 (perspective) or in world units
  // (orthographic).
  Vector2 HalfView() const;
};

}  // namespace engine

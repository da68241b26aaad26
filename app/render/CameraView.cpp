/*
 * Copies a camera's matrices, pose and clip range into a plain value for one frame, then answers
 * projection and facing questions from that copy alone.
 */
#include "app/render/CameraView.h"

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"

namespace app {

CameraView CameraView::From(const engine::Camera& camera, float pixelScale) {
  CameraView view;
  // The right-hand matrix applies first: world to camera, then camera to clip.
  view.worldToClip = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
  const engine::Rect r = camera.PixelRect();
  view.pixelRect = {r.x * pixelScale, r.y * pixelScale, r.width * pixelScale,
                    r.height * pixelScale};
  const engine::Transform& t = camera.GetTransform();
  view.position = t.Position();
  view.forward = t.Forward();
  view.up = t.Up();
  view.nearClip = camera.nearClipPlane;
  view.farClip = camera.farClipPlane;
  view.orthographic = camera.orthographic;
  return view;
}

// Maps -1..1 onto pixelRect, offset included: with x = 100 and width 800, ndcX = 0.5 lands on 100
// + 0.75 * 800 = 700.
engine::Vector2 CameraView::ClipToScreen(engine::Vector4 clip) const {
  const float ndcX = clip.x / clip.w;
  const float ndcY = clip.y / clip.w;
  return {pixelRect.x + (ndcX * 0.5f + 0.5f) * pixelRect.width,
          pixelRect.y + (ndcY * 0.5f + 0.5f) * pixelRect.height};
}

bool CameraView::IsBackFacing(engine::Vector3 point, engine::Vector3 normal) const {
  // Orthographic sight lines all run along forward; in perspective each point has its own. A face
  // seen exactly edge-on counts as facing away.
  const engine::Vector3 towardFace = orthographic ? forward : point - position;
  return engine::Dot(normal, towardFace) >= 0.0f;
}

}  // namespace app

/*
 * Places a root canvas in the world, works out how many screen pixels one canvas unit covers and
 * lays out the rectangles below it. Camera and scale settings are read from the topmost enabled
 * canvas, so a nested one follows its root. UpdateLayout runs PlaceRoot first, then picks either a
 * full pass or a lighter one that takes in moved transforms. Awake, OnEnable and OnDisable note a
 * layout change on the world and keep the event system's list of canvases current.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathF.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {
// The climb starts at the parent, so a second canvas on the same object does not count, nor does a
// disabled one above.
bool Canvas::IsRootCanvas() const {
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
    for (const Canvas* c : t->GetGameObject().GetComponents<Canvas>()) {
      if (c->IsEnabled()) return false;
    }
  }
  return true;
}

const Canvas& Canvas::RootCanvas() const {
  // Climbs to the very top instead of stopping at the first match, so of three nested enabled
  // canvases the outermost wins. With none above, the result is this canvas, enabled or not.
  const Canvas* root = this;
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
    for (const Canvas* c : t->GetGameObject().GetComponents<Canvas>()) {
      if (c->IsEnabled()) root = c;
    }
  }
  return *root;
}

Camera* Canvas::EventCamera() const {
  const Canvas& root = RootCanvas();
  if (root.renderMode == RenderMode::WorldSpace) {
    return root.worldCamera ? root.worldCamera.Get() : Camera::Main();
  }
  if (root.renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
  // An unset camera gives null, which the callers treat as an overlay: IsOverlay turns true, and
  // PixelRect and PlaceRoot use the screen.
  return root.worldCamera.Get();
}

Rect Canvas::PixelRect() const {
  if (const Camera* camera = EventCamera()) return camera->PixelRect();
  const Screen& screen = GetWorld().Service<Screen>();
  return {0.0f, 0.0f, static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
}

float Canvas::EffectiveScaleFactor() const {
  const Canvas& root = RootCanvas();
  if (root.scaleMode == CanvasScaleMode::ConstantPixelSize) {
    // Size divides by this factor, so zero or less falls back to 1.
    return root.scaleFactor > 0.0f ? root.scaleFactor : 1.0f;
  }
  const Rect pixels = PixelRect();
  const Vector2 reference = root.referenceResolution;
  // Keeps zero out of the ratios below, where log2 would give minus infinity and Size would divide
  // by a zero scale.
  if (pixels.width <= 0.0f || pixels.height <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) {
    return 1.0f;
  }
  const float byWidth = pixels.width / reference.x;
  const float byHeight = pixels.height / reference.y;
  switch (root.screenMatchMode) {
    case ScreenMatchMode::Expand:
      // A 1600 x 720 screen with a 1280 x 720 reference has ratios 1.25 and 1. Expand takes 1,
      // giving a canvas of 1600 x 720 units; Shrink takes 1.25, giving 1280 x 576.
      return MathF::Min(byWidth, byHeight);
    case ScreenMatchMode::Shrink:
      return MathF::Max(byWidth, byHeight);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  const float match = MathF::Clamp01(root.matchWidthOrHeight);
  // Blending the logarithms lets opposite ratios cancel: 2 by width and 0.5 by height at match 0.5
  // give 0.5 - 0.5 = 0, so the scale is 1. A plain average would give 1.25.
  return std::exp2(std::log2(byWidth) * (1.0f - match) + std::log2(byHeight) * match);
}

Vector2 Canvas::Size() const {
  if (renderMode == RenderMode::WorldSpace) {
    const RectTransform* rect = GetComponent<RectTransform>();
    return rect ? rect->sizeDelta_ : Vector2{};
  }
  const Rect pixels = PixelRect();
  const float scale = EffectiveScaleFactor();
  return {pixels.width / scale, pixels.height / scale};
}

bool Canvas::PlaceRoot() {
  // A world panel is placed by the scene, and its rectangle is its own.
  if (renderMode == RenderMode::WorldSpace) return false;
  RectTransform* rect = GetComponent<RectTransform>();
  const Vector2 size = Size();
  Transform& placed = GetTransform();
  // Kept for the comparison at the end, whose result makes UpdateLayout choose a full pass.
  const Vector3 oldPosition = placed.LocalPosition();
  const Quaternion oldRotation = placed.LocalRotation();
  const Vector3 oldScale = placed.LocalScale();
  const Vector2 oldSize = rect ? rect->sizeDelta_ : Vector2{};
  if (rect) {
    rect->anchorMin_ = Vector2::Zero();
    rect->anchorMax_ = Vector2::Zero();
    // A pivot in the middle fits the position set below, which is the centre of the camera's view
    // or of the screen.
    rect->pivot_ = {0.5f, 0.5f};
    rect->sizeDelta_ = size;
    rect->anchoredPosition_ = Vector2::Zero();
  }
  Transform& transform = GetTransform();
  Vector3 position;
  Quaternion rotation = Quaternion::Identity();
  // An overlay uses this as its world scale. A 1920 x 1080 screen with the default reference gives
  // 1.5, a size of 1280 x 720 units and a centre at (960, 540).
  float scale = EffectiveScaleFactor();
  if (const Camera* camera = EventCamera()) {
    const Transform& eye = camera->GetTransform();
    rotation = eye.Rotation();
    position = eye.Position() + rotation * Vector3::Forward() * planeDistance;
    // The height of the camera's view at the plane. A 60 degree field of view at distance 100
    // gives 2 * 100 * tan(30), about 115.5, so a canvas 720 units high gets a scale of about 0.16.
    const float viewHeight =
        camera->orthographic
            ? 2.0f * camera->orthographicSize
            : 2.0f * planeDistance * std::tan(camera->fieldOfView * MathF::Deg2Rad * 0.5f);
    scale = size.y > 0.0f ? viewHeight / size.y : 1.0f;
  } else {
    const Rect pixels = PixelRect();
    position = {pixels.center().x, pixels.center().y, 0.0f};
  }
  transform.SetPosition(position);
  transform.SetRotation(rotation);
  // The scale is set locally, so the parent's is divided out to reach the wanted world scale. An
  // axis where the parent's scale is zero is left undivided.
  Vector3 parentScale = Vector3::One();
  if (const Transform* parent = transform.Parent()) parentScale = parent->LossyScale();
  auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
  transform.SetLocalScale(
      {divide(scale, parentScale.x), divide(scale, parentScale.y), divide(scale, parentScale.z)});
  // Read back after the position is set, since under a parent the local numbers can differ from
  // the world ones.
  if (rect) rect->written_ = Vector2{transform.LocalPosition().x, transform.LocalPosition().y};
  auto same = [](Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  const Quaternion r = transform.LocalRotation();
  const Vector2 newSize = rect ? rect->sizeDelta_ : Vector2{};
  // The comparison has no tolerance: any difference, however small, reports a change and costs a
  // full pass.
  return !same(oldPosition, transform.LocalPosition()) || !same(oldScale, transform.LocalScale()) ||
         oldRotation.x != r.x || oldRotation.y != r.y || oldRotation.z != r.z ||
         oldRotation.w != r.w || oldSize.x != newSize.x || oldSize.y != newSize.y;
}

void Canvas::LayOut(const GameObject& object) {
  // A rectangle is synced before its children, whose layout hangs on it. Nested canvases are
  // walked like any other object.
  if (const RectTransform* rect = object.GetComponent<RectTransform>()) rect->Sync();
  const Transform& transform = object.GetTransform();
  for (int i = 0; i < transform.ChildCount(); ++i) LayOut(transform.GetChild(i).GetGameObject());
}

void Canvas::FollowMoves(const GameObject& object) {
  if (const RectTransform* rect = object.GetComponent<RectTransform>(); rect && rect->IsMoved()) {
    rect->Sync();
  }
  const Transform& transform = object.GetTransform();
  for (int i = 0; i < transform.ChildCount(); ++i) {
    FollowMoves(transform.GetChild(i).GetGameObject());
  }
}

void Canvas::UpdateLayout() {
  Canvas& root = RootCanvas();
  // Needed even when the epoch stands still: a moved camera or a resized screen is noticed by this
  // comparison of old and new placement.
  const bool placed = root.PlaceRoot();
  const std::uint64_t epoch = GetWorld().LayoutEpoch();
  if (placed || epoch != root.layoutEpoch_) {
    // Stored before the pass, so an epoch that moves on while it runs makes the next call do a
    // full pass again.
    root.layoutEpoch_ = epoch;
    ++root.layoutPasses_;
    LayOut(root.GetGameObject());
  } else {
    // Nothing a rectangle hangs on changed: only moves through transforms to take in.
    FollowMoves(root.GetGameObject());
  }
}

void Canvas::Awake() {
  GetWorld().NoteLayoutChange();  // the rectangle below follows a canvas from now on
  // Decides which canvas is on top when the sortingOrder is equal.
  creationOrder_ = GetWorld().Service<EventSystem>().NextCanvasOrder();
  GetGameObject().GetOrAddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  GetWorld().NoteLayoutChange();  // which canvas is a root may have changed
  GetWorld().Service<EventSystem>().AddCanvas(*this);
  registered_ = true;
}

void Canvas::OnDisable() {
  GetWorld().NoteLayoutChange();
  // Undoes just what OnEnable did, so a canvas that was not registered is not removed.
  if (!registered_) return;
  registered_ = false;
  GetWorld().Service<EventSystem>().RemoveCanvas(*this);
}

void Canvas::Describe(ComponentType<Canvas>& type) {
  type.Field("renderMode", &Canvas::renderMode,
             {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
              {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
              {"WorldSpace", RenderMode::WorldSpace}})
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("planeDistance", &Canvas::planeDistance)
      .Field("sortingLayerName", &Canvas::sortingLayerName)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("scaleMode", &Canvas::scaleMode,
             {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
              {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}})
      .Field("scaleFactor", &Canvas::scaleFactor)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("screenMatchMode", &Canvas::screenMatchMode,
             {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
              {"Expand", ScreenMatchMode::Expand},
              {"Shrink", ScreenMatchMode::Shrink}})
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace engine

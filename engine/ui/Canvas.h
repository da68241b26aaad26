#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/ComponentType.h"

namespace engine {

class GameObject;
class RectTransform;

// How a root canvas is shown. Overlay: drawn over everything, its world space is screen
// pixels (origin bottom left). Camera: a plane `planeDistance` in front of `worldCamera`,
// filling its view, drawn through it; without a camera it behaves as an overlay. World: a
// panel in the scene where its transform puts it (it may ride on a moving object), of
// its own rectangle's size in its own units, seen through `worldCamera` or else the
// main camera.
enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// How canvas units relate to screen pixels. Constant: `scaleFactor` pixels per unit.
// With the screen size: a canvas designed at `referenceResolution` is scaled to the
// screen (or the camera's part of it) by matching its width (match 0), its height
// (match 1) or between (logarithmically) — or so it just covers the screen (Shrink) or
// just fits inside it (Expand, the default: the whole design is always visible).
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// The root of a UI: its object's RectTransform covers the screen in canvas units, and
// the graphics below it are drawn in hierarchy order (later ones on top). Root canvases
// (no canvas above them) are drawn and hit-tested in this order: overlays above camera
// canvases, then by sortingOrder, then by creation (later on top). A canvas inside
// another is part of the outer one.
class Canvas final : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100.0f;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1.0f;  // ConstantPixelSize
  Vector2 referenceResolution{1280.0f, 720.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
  float matchWidthOrHeight = 0.0f;

  // No enabled canvas on an object above.
  bool IsRootCanvas() const;
  const Canvas& RootCanvas() const;
  Canvas& RootCanvas() { return const_cast<Canvas&>(std::as_const(*this).RootCanvas()); }
  // The camera that sees this canvas: the root's camera in camera mode, the root's or the
  // main camera in world mode, else null (screen pixels are its world space).
  Camera* EventCamera() const;
  bool IsOverlay() const { return EventCamera() == nullptr; }

  // The screen pixels the root canvas covers: the screen, or its camera's pixel rect.
  Rect PixelRect() const;
  // Screen pixels per canvas unit.
  float EffectiveScaleFactor() const;
  // Canvas units.
  Vector2 Size() const;

  // Places the root canvas and lays out the rectangles below it: all of them when the
  // root moved or resized or a rectangle's values or the hierarchy changed since the
  // last time (the world's LayoutEpoch), else only those moved through their transform.
  void UpdateLayout();
  // Full layouts of this root canvas so far.
  int LayoutPasses() const { return layoutPasses_; }

  std::uint64_t CreationOrder() const { return creationOrder_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  std::string TypeName() const override { return "Canvas"; }
  static void Describe(ComponentType<Canvas>& type);

 private:
  friend class RectTransform;

  // Puts the root canvas's object where the render mode says and sizes its rectangle;
  // true when that changed anything.
  bool PlaceRoot();
  // Parents before children.
  static void LayOut(const GameObject& object);
  // Only the rectangles whose transform was moved (or never laid out).
  static void FollowMoves(const GameObject& object);

  std::uint64_t creationOrder_ = 0;
  std::uint64_t layoutEpoch_ = 0;  // the world's epochs start at 1
  int layoutPasses_ = 0;
  bool registered_ = false;
};

}  // namespace engine

#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ComponentType.h"

namespace engine {

class Canvas;

// The rectangle of a UI object, placed in its parent's rectangle by anchors (fractions
// of the parent's rectangle; apart, the rectangle stretches with the parent), a pivot
// (fraction of its own rectangle) and an anchored position (the pivot's offset from the
// anchor point) and size delta (the size beyond the anchors' span).
//
// It drives the object's Transform: the transform's local x and y always place the pivot
// (relative to the parent's pivot), written whenever the rectangle is laid out (at its
// creation step, when one of its values changes, on every query of a position and once
// a frame for every canvas). The local z, rotation and scale stay the transform's own.
// Moving the object through its Transform (SetLocalPosition, SetPosition, tweens,
// re-parenting) is honoured: the next layout takes the anchored position from where the
// pivot has been put. The first
// layout places the object by its anchored position, whatever the transform held.
//
// On a root canvas the Canvas drives it instead (screen-sized, pivot in the middle).
class RectTransform final : public Component {
 public:
  Vector2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 anchor);
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 anchor);
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot);
  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 size);
  // The rectangle's corners relative to the anchor corners (min: lower left, max: upper
  // right); setting one moves that corner and keeps the other.
  Vector2 OffsetMin() const;
  void SetOffsetMin(Vector2 offset);
  Vector2 OffsetMax() const;
  void SetOffsetMax(Vector2 offset);
  // Sets the size along one axis (0 x, 1 y) with the current anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // In the object's own space: the pivot is the origin.
  Rect GetRect() const;
  // The parent's rectangle in the parent's space; empty when the parent has none.
  Rect ParentRect() const;
  // Bottom left, top left, top right, bottom right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // Writes the transform's local x and y now (see above); the ancestors too.
  void ForceUpdate() const;

  void Awake() override;

  std::string TypeName() const override { return "RectTransform"; }
  static void Describe(ComponentType<RectTransform>& type);

 private:
  friend class Canvas;

  // The root canvas on this object, if any: it drives the rectangle.
  Canvas* DrivingCanvas() const;
  Vector2 Size() const;
  Vector2 AnchorReference() const;
  // Folds a move of the transform into the anchored position, then writes the transform.
  void Sync() const;
  // Never laid out, or moved through the transform since it was last.
  bool IsMoved() const;
  // A value the rectangles below depend on changed.
  void NoteChange() const;
  void SyncAncestors() const;
  // Around a change of a value: keeps moves made through the transform, then applies.
  template <class F>
  void Change(F&& change);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  // Laid out lazily from const queries, hence mutable.
  mutable Vector2 anchoredPosition_;
  mutable std::optional<Vector2> written_;  // the local x, y last written
};

}  // namespace engine

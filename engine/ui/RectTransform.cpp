/*
 * Turns anchors, pivot, size delta and anchored position into the transform's local x and y, and
 * reads the anchored position back when the transform was moved from elsewhere. Sync does both,
 * telling the cases apart by written_, the place it last wrote; before the first layout the
 * setters just store their values. Sizes are not cached: GetRect asks the parent's rectangle,
 * which asks its own parent in turn, up to a root canvas or a parent without a rectangle.
 */
#include "engine/ui/RectTransform.h"

#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

template <class F>
void RectTransform::Change(F&& change) {
  const bool laidOut = written_.has_value();
  // Folds an outside move into the anchored position while the old anchors and pivot still hold;
  // after the change it would be measured from the wrong reference point.
  if (laidOut) Sync();
  // Exactly, not Vector2's nearly-equal: any change moves the rectangles below.
  const auto values = [this] {
    return std::array{anchorMin_.x, anchorMin_.y, anchorMax_.x, anchorMax_.y,
                      pivot_.x,     pivot_.y,     sizeDelta_.x, sizeDelta_.y};
  };
  const auto before = values();
  change();
  // Setting what is already there (a script each frame) leaves the layout alone.
  if (values() != before) NoteChange();
  if (laidOut) Sync();
}

void RectTransform::NoteChange() const { GetWorld().NoteLayoutChange(); }

bool RectTransform::IsMoved() const {
  if (!written_) return true;
  const Vector3 local = GetTransform().LocalPosition();
  return local.x != written_->x || local.y != written_->y;
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
  Change([&] { anchorMin_ = anchor; });
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
  Change([&] { anchorMax_ = anchor; });
}

void RectTransform::SetPivot(Vector2 pivot) {
  Change([&] { pivot_ = pivot; });
}

void RectTransform::SetSizeDelta(Vector2 size) {
  Change([&] { sizeDelta_ = size; });
}

Vector2 RectTransform::AnchoredPosition() const {
  // Picks up a move made through the transform, which the stored value does not show yet.
  if (written_) Sync();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  anchoredPosition_ = position;
  if (written_) {
    // Whatever the transform was moved to, the new anchored position wins.
    written_ = Vector2{GetTransform().LocalPosition().x, GetTransform().LocalPosition().y};
    Sync();
  }
}

Vector2 RectTransform::OffsetMin() const {
  return AnchoredPosition() - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::OffsetMax() const {
  return AnchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
  const Vector2 delta = offset - OffsetMin();
  sizeDelta_ -= delta;
  NoteChange();
  // The pivot takes the share of the move that keeps the upper right corner still. With pivot 0.5,
  // size 100 and position 0, moving the minimum from -50 to -30 gives size 80 and position 10, so
  // the maximum stays at 50.
  SetAnchoredPosition(AnchoredPosition() + Vector2::Scale(delta, Vector2::One() - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 offset) {
  const Vector2 delta = offset - OffsetMax();
  sizeDelta_ += delta;
  NoteChange();
  SetAnchoredPosition(AnchoredPosition() + Vector2::Scale(delta, pivot_));
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  if (axis != 0 && axis != 1) return;
  const Rect parent = ParentRect();
  const float parentSize = axis == 0 ? parent.width : parent.height;
  Vector2 delta = sizeDelta_;
  // Takes off what the anchors already span: in a parent 200 wide with anchors 0.25 and 0.75, a
  // size of 150 needs a delta of 50.
  delta[axis] = size - parentSize * (anchorMax_[axis] - anchorMin_[axis]);
  SetSizeDelta(delta);
}

Canvas* RectTransform::DrivingCanvas() const {
  Canvas* canvas = GetComponent<Canvas>();
  return canvas && canvas->IsRootCanvas() ? canvas : nullptr;
}

Rect RectTransform::ParentRect() const {
  const Transform* parent = GetTransform().Parent();
  if (!parent) return {};
  const RectTransform* rect = parent->GetComponent<RectTransform>();
  return rect ? rect->GetRect() : Rect{};
}

Vector2 RectTransform::Size() const {
  if (const Canvas* canvas = DrivingCanvas()) return canvas->Size();
  const Rect parent = ParentRect();
  return Vector2::Scale(parent.size(), anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::GetRect() const {
  const Vector2 size = Size();
  const Vector2 pivot = DrivingCanvas() ? Vector2{0.5f, 0.5f} : pivot_;
  // The pivot is the origin, so pivot (0, 1) and size 100 by 40 span x 0 to 100 and y -40 to 0.
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The point the anchored position counts from, in the parent's space. A parent spanning x -100 to
// 100 with anchors 0.25 and 0.75 gives -50 to 50; pivot 0.5 then lands on 0, pivot 0 on -50.
Vector2 RectTransform::AnchorReference() const {
  const Rect parent = ParentRect();
  const Vector2 low = parent.min() + Vector2::Scale(parent.size(), anchorMin_);
  const Vector2 high = parent.min() + Vector2::Scale(parent.size(), anchorMax_);
  return low + Vector2::Scale(high - low, pivot_);
}

void RectTransform::Sync() const {
  if (Canvas* canvas = DrivingCanvas()) {
    canvas->PlaceRoot();
    return;
  }
  Transform& transform = GetTransform();
  const Vector3 local = transform.LocalPosition();
  const Vector2 reference = AnchorReference();
  // If just the parent's size changed, the transform still matches written_, so the anchored
  // position is kept and the pivot follows the new reference.
  if (written_ && (local.x != written_->x || local.y != written_->y)) {
    // Moved through the transform (or re-parented): the pivot is where it now is.
    anchoredPosition_ = Vector2{local.x, local.y} - reference;
  }
  const Vector2 target = reference + anchoredPosition_;
  transform.SetLocalPosition({target.x, target.y, local.z});
  written_ = target;
}

void RectTransform::SyncAncestors() const {
  std::vector<const RectTransform*> chain;
  for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
    if (const RectTransform* rect = t->GetComponent<RectTransform>()) chain.push_back(rect);
  }
  // The chain was gathered upwards; walking it backwards places parents before their children.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
}

void RectTransform::ForceUpdate() const { SyncAncestors(); }

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = GetRect();
  return {Vector3{r.xMin(), r.yMin(), 0.0f}, Vector3{r.xMin(), r.yMax(), 0.0f},
          Vector3{r.xMax(), r.yMax(), 0.0f}, Vector3{r.xMax(), r.yMin(), 0.0f}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  // TransformPoint reads the transforms as they stand, so they must be laid out first.
  SyncAncestors();
  std::array<Vector3, 4> corners = GetLocalCorners();
  const Transform& transform = GetTransform();
  for (Vector3& corner : corners) corner = transform.TransformPoint(corner);
  return corners;
}

void RectTransform::Awake() {
  NoteChange();  // the rectangles below now hang on this one
  Sync();
}

void RectTransform::Describe(ComponentType<RectTransform>& type) {
  type.Setter("anchorMin", &RectTransform::SetAnchorMin)
      .Setter("anchorMax", &RectTransform::SetAnchorMax)
      .Setter("pivot", &RectTransform::SetPivot)
      .Setter("anchoredPosition", &RectTransform::SetAnchoredPosition)
      .Setter("sizeDelta", &RectTransform::SetSizeDelta);
}

}  // namespace engine

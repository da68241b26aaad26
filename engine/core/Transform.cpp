/*
 * Keeps position, rotation and scale relative to the parent and derives world values on request by
 * walking up the parent chain. Nothing is cached here, so a change to a parent shows at once in
 * its descendants, and the cost of a read grows with depth. World setters convert back to local
 * values through the parent. The tree is linked both ways, so parent_ and the parent's children_
 * must change together, as SetParent and DetachFromParent do.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

GameObject* Transform::ParentObject() const {
  return parent_ ? &parent_->GetGameObject() : nullptr;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_) {
    if (p == this) return;  // would make a cycle
  }
  // The world pose must be read while the old parent is still linked; afterwards the same calls
  // would answer for the new one.
  const Vector3 worldPosition = Position();
  const Quaternion worldRotation = Rotation();
  const Vector3 worldScale = LossyScale();

  GetWorld().NoteLayoutChange();  // a rectangle's parent rectangle may differ now
  DetachFromParent();
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    if (&parent_->GetGameObject().GetScene() != &GetGameObject().GetScene()) {
      GetWorld().MoveToScene(GetGameObject(), parent_->GetGameObject().GetScene());
    }
  }

  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    if (parent_) {
      const Vector3 ps = parent_->LossyScale();
      // Divides out the parent's scale: world scale 6 under a parent of 2 stores 3. On an axis
      // where the parent's scale is zero no quotient exists, so the world value is stored
      // unchanged.
      auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
      localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    } else {
      localScale_ = worldScale;
    }
  }
  // Comes last because it can run OnEnable and OnDisable, which then see the finished links and
  // pose.
  GetGameObject().UpdateActiveInHierarchy(parent_ ? parent_->GetGameObject().ActiveInHierarchy()
                                                  : true);
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  // From the back: teardown detaches the last child first, so this stays cheap for
  // parents with thousands of children.
  if (auto it = std::find(siblings.rbegin(), siblings.rend(), this); it != siblings.rend()) {
    // A reverse iterator's base() lies one element past it, so stepping on by one first makes
    // base() point at the match.
    siblings.erase(std::next(it).base());
  }
  parent_ = nullptr;
}

// Walks one name per level: "a/b" looks for child "a", then for "b" beneath it. The first child
// with a matching name is taken without trying its namesakes, and an empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : current->children_) {
      if (child->GetGameObject().Name() == name) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    const auto roots = GetGameObject().GetScene().RootObjects();
    for (size_t i = 0; i < roots.size(); ++i) {
      if (roots[i] == &GetGameObject()) return static_cast<int>(i);
    }
    return 0;
  }
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  // Removed first, so the index counts the remaining siblings: moving A to 1 in A, B, C gives B,
  // A, C.
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  const int clamped = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + clamped, this);
}

// The huge index is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

Vector3 Transform::Position() const {
  return parent_ ? parent_->LocalToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::Rotation() const {
  return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
  // Cancels the parent's rotation, so that Rotation(), which multiplies it back on the left,
  // returns q.
  localRotation_ = parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q;
}

// Multiplies axis by axis and ignores rotation, so it is only approximate below a rotated parent
// with uneven scale.
Vector3 Transform::LossyScale() const {
  return parent_ ? Vector3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  // The local matrix stands on the right, so a point passes through it first and through the
  // parents after.
  return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}

Matrix4x4 Transform::WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

Vector3 Transform::TransformPoint(const Vector3& p) const {
  return LocalToWorldMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return WorldToLocalMatrix().MultiplyPoint3x4(p);
}

// Undoes rotation only, so length is kept; InverseTransformVector also undoes scale.
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
  return Quaternion::Inverse(Rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
  return LocalToWorldMatrix().MultiplyVector(v);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return WorldToLocalMatrix().MultiplyVector(v);
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
  SetPosition(Position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
  const Quaternion r = Quaternion::Euler(eulerDegrees);
  if (worldSpace) {
    // Multiplying on the left turns about the world axes, on the right about the transform's own.
    SetRotation(r * Rotation());
  } else {
    localRotation_ = localRotation_ * r;
  }
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
  const Vector3 forward = worldTarget - Position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
  // was.
  if (forward.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(forward, worldUp));
}

}  // namespace engine

#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;

// Position, rotation and scale of a scene object relative to its parent, and the
// parent / child links of the hierarchy. Component 0 of every object.
class Transform final : public Component {
 public:
  Transform* Parent() const { return parent_; }
  GameObject* ParentObject() const;
  Transform& Root();
  // Keeps the world placement by default, like re-parenting by hand in an editor.
  void SetParent(Transform* parent, bool worldPositionStays = true);

  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const { return *children_.at(static_cast<size_t>(index)); }
  // Finds a descendant by a slash-separated path of names ("Body/Wheel").
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const Transform& other) const;

  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) { localRotation_ = q; }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) { localScale_ = s; }
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { localRotation_ = Quaternion::Euler(e); }

  Vector3 Position() const;
  void SetPosition(const Vector3& p);
  Quaternion Rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 LossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }

  Matrix4x4 LocalToWorldMatrix() const;
  Matrix4x4 WorldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;

  void Translate(const Vector3& delta, bool worldSpace = false);
  void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3::Up());

  std::string TypeName() const override { return "Transform"; }

 private:
  friend class GameObject;
  friend class World;

  void DetachFromParent();

  Vector3 localPosition_ = Vector3::Zero();
  Quaternion localRotation_ = Quaternion::Identity();
  Vector3 localScale_ = Vector3::One();
  Transform* parent_ = nullptr;       // hierarchy links are non-owning; the world keeps
  std::vector<Transform*> children_;  // them consistent on every destroy
};

}  // namespace engine

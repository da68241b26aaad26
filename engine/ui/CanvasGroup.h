#pragma once

#include <string>

#include "engine/animation/AlphaTarget.h"
#include "engine/core/Component.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/scene/ComponentType.h"

namespace engine {

class GameObject;

// Sets the opacity, interactivity and touch blocking of everything on and below its
// object at once. Groups multiply their alphas down the hierarchy and all of them must
// allow interaction and raycasts, up to a group that ignores its parents.
class CanvasGroup final : public Component, public AlphaTarget {
 public:
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float Alpha() const { return alpha_; }
  // Clamped to 0..1; a change is announced on OnAlphaChangedAsObservable.
  void SetAlpha(float alpha);
  float AnimatedAlpha() const override { return Alpha(); }
  void SetAnimatedAlpha(float alpha) override { SetAlpha(alpha); }
  bool FadesChildren() const override { return true; }
  bool IsInteractable() const { return interactable_; }
  void SetInteractable(bool interactable);

  rx::Observable<float> OnAlphaChangedAsObservable() const { return onAlphaChanged_; }

  // The product of the enabled groups' alphas on the object and above it.
  static float GetEffectiveAlpha(const GameObject& object);
  // Whether every enabled group on the object and above allows interaction / raycasts.
  static bool AllowsInteraction(const GameObject& object);
  static bool AllowsRaycasts(const GameObject& object);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  std::string TypeName() const override { return "CanvasGroup"; }
  static void Describe(ComponentType<CanvasGroup>& type);

 private:
  // Selectables below show whether they can be used.
  void RefreshSelectables();

  float alpha_ = 1.0f;
  bool interactable_ = true;
  rx::Subject<float> onAlphaChanged_;
};

}  // namespace engine

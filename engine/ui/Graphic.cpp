/*
 * Derives what a graphic draws and where it can be hit from its own colours and from its object's
 * components and ancestors, looked up on each call instead of being stored.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

Color Graphic::DrawColor() const {
  Color c = color_ * tint_;
  c.a *= CanvasGroup::GetEffectiveAlpha(GetGameObject());
  return c;
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::GetCanvas() const {
  Canvas* canvas = GetGameObject().GetComponentInParent<Canvas>();
  return canvas ? &canvas->RootCanvas() : nullptr;
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
  const RectTransform* rect = GetRectTransform();
  // A graphic without a rectangle is simply not hit.
  return rect &&
         RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, eventCamera);
}

void Graphic::Awake() { GetGameObject().GetOrAddComponent<RectTransform>(); }

}  // namespace engine

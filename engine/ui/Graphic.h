#pragma once

#include "engine/animation/AlphaTarget.h"
#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/scene/ComponentType.h"

namespace engine {

class Canvas;
class RectTransform;

// Something a canvas draws over its object's rectangle: a colour with opacity, and
// whether touches hit it (raycastTarget). Its object gets a RectTransform if it has none.
class Graphic : public Component, public AlphaTarget {
 public:
  bool raycastTarget = true;

  const Color& GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  // Opacity alone, for fades.
  float Alpha() const { return color_.a; }
  void SetAlpha(float alpha) { color_.a = alpha; }
  float AnimatedAlpha() const override { return Alpha(); }
  void SetAnimatedAlpha(float alpha) override { SetAlpha(alpha); }

  // The colour a selectable tints this graphic with (white: none).
  const Color& Tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }
  // As drawn: colour times tint, the opacity also times the canvas groups above.
  Color DrawColor() const;

  RectTransform* GetRectTransform() const;
  // The root canvas this graphic is drawn on, if any.
  Canvas* GetCanvas() const;

  // Whether the screen point lies in the rectangle, seen through the camera (null for
  // an overlay canvas). Ignores raycastTarget and canvas groups.
  bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

  void Awake() override;

 protected:
  explicit Graphic(Color color = Color::White()) : color_(color) {}

  template <class T>
  static void DescribeGraphic(ComponentType<T>& type) {
    type.Setter("color", &Graphic::SetColor).Field("raycastTarget", &Graphic::raycastTarget);
  }

 private:
  Color color_;
  Color tint_ = Color::White();
};

}  // namespace engine

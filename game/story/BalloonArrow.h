#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/scene/ComponentType.h"

namespace game {

// The little arrow a balloon shows when the child may tap on: drawn as a triangle
// pointing down within the object's rectangle, in `color`.
class BalloonArrow : public engine::Component {
 public:
  engine::Color GetColor() const { return color; }
  std::string TypeName() const override { return "BalloonArrow"; }
  static void Describe(engine::ComponentType<BalloonArrow>& type) {
    type.Field("color", &BalloonArrow::color);
  }

 private:
  engine::Color color{0.93f, 0.45f, 0.2f, 1.0f};
};

}  // namespace game

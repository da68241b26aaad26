#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ComponentType.h"

namespace game {

// How a car's body is drawn: a box of this size and colour at the body bone, with a face
// on head cars. Data only; the renderer reads it.
class CarLook : public engine::Component {
 public:
  engine::Color bodyColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Vector3 size{0.9f, 0.6f, 0.8f};
  bool hasFace = false;

  static void Describe(engine::ComponentType<CarLook>& type) {
    type.Field("bodyColor", &CarLook::bodyColor)
        .Field("size", &CarLook::size)
        .Field("hasFace", &CarLook::hasFace);
  }

  std::string TypeName() const override { return "CarLook"; }
};

}  // namespace game

#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ComponentType.h"

namespace game {

// The outline a car is drawn with, so cars differ by shape as well as by colour.
enum class CarShape {
  // A rounded box.
  Box,
  // An open wagon heaped with lumps of coal.
  Hopper,
  // The main character: a long engine with a cab at the back and a chimney, its face at
  // the front; the front is local -x, so a mirrored model faces +x.
  Engine,
};

// The shape painted on a car's roof, one per colour, so a child who cannot tell two
// colours apart can still match the cars.
enum class CarMark {
  None,
  Circle,
  Triangle,
  Square,
  Star,
  Heart,
  Diamond,
  Moon,
  Plus,
};

// How a car's body is drawn: a body of this shape, size and colour at the body bone, with
// a face on head cars and its colour's mark. Data only; the renderer reads it.
class CarLook : public engine::Component {
 public:
  engine::Color bodyColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Vector3 size{0.9f, 0.6f, 0.8f};
  bool hasFace = false;
  CarShape shape = CarShape::Box;
  CarMark mark = CarMark::None;

  static void Describe(engine::ComponentType<CarLook>& type) {
    type.Field("bodyColor", &CarLook::bodyColor)
        .Field("size", &CarLook::size)
        .Field("hasFace", &CarLook::hasFace)
        .Field("shape", &CarLook::shape,
               {{"Box", CarShape::Box}, {"Hopper", CarShape::Hopper}, {"Engine", CarShape::Engine}})
        .Field("mark", &CarLook::mark,
               {{"None", CarMark::None},
                {"Circle", CarMark::Circle},
                {"Triangle", CarMark::Triangle},
                {"Square", CarMark::Square},
                {"Star", CarMark::Star},
                {"Heart", CarMark::Heart},
                {"Diamond", CarMark::Diamond},
                {"Moon", CarMark::Moon},
                {"Plus", CarMark::Plus}});
  }

  std::string TypeName() const override { return "CarLook"; }
};

}  // namespace game

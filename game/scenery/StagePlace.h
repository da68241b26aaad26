#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/scene/ComponentType.h"

namespace game {

// Makes a scene show a place of its own instead of its story's (content/scenery/
// places.json names them). Only a setting: the renderer reads it.
class StagePlace : public engine::Component {
 public:
  std::string place;

  std::string TypeName() const override { return "StagePlace"; }
  static void Describe(engine::ComponentType<StagePlace>& type) {
    type.Field("place", &StagePlace::place);
  }
};

}  // namespace game

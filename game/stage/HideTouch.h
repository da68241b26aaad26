#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

// Hides its own object at the first touch of finger 0 after it was enabled.
class HideTouch : public engine::Component {
 public:
  void Update() override;
  std::string TypeName() const override { return "HideTouch"; }
};

}  // namespace game

#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/scene/ComponentType.h"

namespace game {

// Where a balloon without a speaker points its tail: `tip`, in the balloon's own
// rectangle space (a balloon with a SpeechBalloon points at its speaker instead).
class BalloonTail : public engine::Component {
 public:
  engine::Vector2 Tip() const { return tip; }
  void SetTip(engine::Vector2 value) { tip = value; }
  std::string TypeName() const override { return "BalloonTail"; }
  static void Describe(engine::ComponentType<BalloonTail>& type) {
    type.Field("tip", &BalloonTail::tip);
  }

 private:
  engine::Vector2 tip{-60.0f, -130.0f};
};

}  // namespace game

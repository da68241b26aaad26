#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/scene/ComponentType.h"

namespace game {

// A marker that shows only while a recording replays.
class ReplayInfo : public engine::Component {
 public:
  static void Describe(engine::ComponentType<ReplayInfo>&) {}

  void Awake() override;
  std::string TypeName() const override { return "ReplayInfo"; }
};

}  // namespace game

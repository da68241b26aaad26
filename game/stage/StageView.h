#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/scene/ComponentType.h"

namespace game {

// The root of a puzzle stage's shared base: when created, it centres the stage camera and
// the ground strip (its children "Main Camera" and "BgGrassField") over a point of the
// ground, keeping their heights. It wakes before its children, so the camera stands in
// place before the rail map decides which cells are in view.
class StageView : public engine::Component {
 public:
  static constexpr const char* kCameraName = "Main Camera";
  static constexpr const char* kGroundName = "BgGrassField";

  // Scene field: center ([x, z] on the ground).
  static void Describe(engine::ComponentType<StageView>& type);

  void Awake() override;
  engine::Vector2 Center() const { return center; }
  std::string TypeName() const override { return "StageView"; }

 private:
  engine::Vector2 center{9.5f, 3.4f};
};

}  // namespace game

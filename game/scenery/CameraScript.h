#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/ComponentType.h"

namespace game {

// Fits the camera to the device's screen shape once, when created, then removes itself.
// On a 16:9 screen it only hides the margin masks; a wider screen shows the side masks;
// a taller one shows the top and bottom masks, widens the vertical field of view so the
// horizontal one stays that of 16:9, and scales `scaleObject` up by the same ratio.
class CameraScript : public engine::Component {
 public:
  engine::Ref<engine::GameObject> scaleObject;
  engine::Ref<engine::GameObject> OutSideLeft;
  engine::Ref<engine::GameObject> OutSideRight;
  engine::Ref<engine::GameObject> OutSideTop;
  engine::Ref<engine::GameObject> OutSideBottom;

  void Awake() override;

  std::string TypeName() const override { return "CameraScript"; }
  static void Describe(engine::ComponentType<CameraScript>& type) {
    type.Field("scaleObject", &CameraScript::scaleObject)
        .Field("OutSideLeft", &CameraScript::OutSideLeft)
        .Field("OutSideRight", &CameraScript::OutSideRight)
        .Field("OutSideTop", &CameraScript::OutSideTop)
        .Field("OutSideBottom", &CameraScript::OutSideBottom);
  }
};

}  // namespace game

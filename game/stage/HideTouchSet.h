#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/ComponentType.h"
#include "game/stage/SetTouch.h"

namespace game {

// Hides its own object at the next touch of a decoration, each time it is enabled.
class HideTouchSet : public engine::Component {
 public:
  // Scene field: setObject.
  static void Describe(engine::ComponentType<HideTouchSet>& type);

  void OnEnable() override;
  void OnDisable() override;
  std::string TypeName() const override { return "HideTouchSet"; }

  void SetSetObject(SetTouch* set) { setObject = engine::Ref<SetTouch>(set); }

 private:
  engine::Ref<SetTouch> setObject;
  engine::rx::Subscription touched_;
};

}  // namespace game

#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/scene/ComponentType.h"

namespace game {

// A window that explains something and closes its scene at the first tap.
class EasyWindow : public engine::Component {
 public:
  void Update() override;
  std::string TypeName() const override { return "EasyWindow"; }
  static void Describe(engine::ComponentType<EasyWindow>&) {}

 private:
  bool closing_ = false;
};

}  // namespace game

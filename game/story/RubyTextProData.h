#pragma once

#include <string>

#include "engine/scene/ComponentType.h"
#include "game/story/RubyTextPro.h"

namespace game {

// RubyTextPro for a text object whose authored text is a text id: once the text table is
// ready it shows the table text of that id.
class RubyTextProData : public RubyTextPro {
 public:
  void Start() override;
  std::string TypeName() const override { return "RubyTextProData"; }
  static void Describe(engine::ComponentType<RubyTextProData>&) {}
};

}  // namespace game

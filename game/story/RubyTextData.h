#pragma once

#include <string>

#include "engine/scene/ComponentType.h"
#include "game/story/RubyText.h"

namespace game {

// RubyText for a text object whose authored text is a text id: once the text table is
// ready it shows the table text of that id.
class RubyTextData : public RubyText {
 public:
  void Start() override;
  std::string TypeName() const override { return "RubyTextData"; }
  static void Describe(engine::ComponentType<RubyTextData>&) {}
};

}  // namespace game

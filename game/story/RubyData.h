#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

// One ruby of a text: its base characters (indices in the text as shown, without markup
// and tags) and the small text object that shows the reading over them.
struct RubyData {
  int num1 = 0;
  int num2 = 0;
  engine::Ref<engine::GameObject> ruby;
};

}  // namespace game

#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/ComponentType.h"
#include "engine/sprite/SpriteRenderer.h"

namespace game {

// An endless background strip: its sprites stand side by side along local x and wrap
// around as `position` grows or shrinks, so the strip never runs out. `offset` shifts
// the whole strip back by that fraction of its width.
class SpriteCycle : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SpriteRenderer>> spriteRenderers;
  float offset = 0.0f;
  float totalWidth = 0.0f;  // computed: the sprites' widths added up
  float mPosition = 0.0f;   // computed: position in the strip's own (unscaled) units

  float position() const { return mPosition; }
  void position(float value);

  void Awake() override;

  std::string TypeName() const override { return "SpriteCycle"; }
  static void Describe(engine::ComponentType<SpriteCycle>& type) {
    type.Field("spriteRenderers", &SpriteCycle::spriteRenderers)
        .Field("offset", &SpriteCycle::offset);
  }
};

}  // namespace game

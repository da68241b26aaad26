#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/scene/ComponentType.h"

namespace game {

// A piece of a story picture that the story clips move about: the sun, a cloud, the flag
// that marks where the child drives the engine to, and the tale's small things (stars,
// snowflakes, leaves, acorns, birds, ships, fish, the railings of a bridge the track runs
// over; leaves, birds, ships and fish in the colour their name begins with). Only a look:
// it takes no touches and blocks nothing.
class StoryProp : public engine::Component {
 public:
  enum class Kind { Sun, Cloud, Flag, Star, Snow, Leaf, Acorn, Bird, Ship, Fish, Bridge };

  Kind kind = Kind::Cloud;
  // Across, in world units, before the object's scale (a bridge: its length along x).
  float size = 1.0f;

  std::string TypeName() const override { return "StoryProp"; }
  static void Describe(engine::ComponentType<StoryProp>& type) {
    type.Field("kind", &StoryProp::kind,
               {{"Sun", Kind::Sun},
                {"Cloud", Kind::Cloud},
                {"Flag", Kind::Flag},
                {"Star", Kind::Star},
                {"Snow", Kind::Snow},
                {"Leaf", Kind::Leaf},
                {"Acorn", Kind::Acorn},
                {"Bird", Kind::Bird},
                {"Ship", Kind::Ship},
                {"Fish", Kind::Fish},
                {"Bridge", Kind::Bridge}})
        .Field("size", &StoryProp::size);
  }
};

}  // namespace game

#pragma once

#include <vector>

#include "app/render/Renderer3D.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Rect.h"

namespace app {

// Draws the stage's dressing from simple shapes, toy-like, each from the state of its
// components: touchable decorations (a round tree where the object has a "Crown" child,
// a flower where it has a "Blossom" child), in their object's transform so the touch
// wobble and the growth show; soft bushes, one leafy clump per spring bone, each leaning
// by its bone's sway; crossings (post, lamps with the one under the lamp object lit, the
// gate bar at its object's current angle); road cars (a car with a cabin, windows and
// headlights in its look's colour and size) and the road each one drives on, from one
// end of its run to the other. Reads the world, never changes it.
class SceneryDrawer {
 public:
  // Layer of the road: over the track bed, under the sleepers and the rails.
  static constexpr int kRoadLayer = static_cast<int>(DrawLayer::TrackBed) + 1;

  // The object belongs to something this drawer draws (it or a parent is one of the
  // kinds above): the scene drawer leaves its colliders out, the car drawer its look.
  static bool Draws(const engine::GameObject& object);

  // The ground each road car's road covers (x across, y of the rectangle along world z).
  static std::vector<engine::Rect> RoadAreas(const engine::World& world);

  void Draw(const engine::World& world, Renderer3D& renderer) const;
};

}  // namespace app

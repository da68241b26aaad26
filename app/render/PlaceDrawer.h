#pragma once

#include <cstdint>
#include <vector>

#include "app/render/CameraView.h"
#include "app/render/Renderer3D.h"
#include "engine/core/World.h"
#include "engine/math/Vector2Int.h"
#include "game/scenery/Place.h"
#include "game/scenery/PlaceLayout.h"

namespace app {

// Draws a stage's place from its rules: the water strip with its sandy shore, and the
// pieces laid out around the rails (hills, peaks, trees, pines, flowers, rocks, houses,
// lamps; waves, star and moon reflections on the water) in the place's own light. Pieces
// keep off the rail cells and the stage's own objects, also where they lean on screen, and
// lie under the track: nothing of a place covers a rail, a car or a touchable thing.
// Nothing moves or blinks. Reads the world, never changes it.
class PlaceDrawer {
 public:
  void Draw(const engine::World& world, const game::Place& place, const CameraView& view,
            Renderer3D& renderer) const;

  // The ground cells the place keeps clear: rail cells, the cells under the stage's
  // colliders and the road-car roads.
  static game::BlockedGround BlockedCells(const engine::World& world);
  // The area the camera sees, as the layout wants it.
  static game::PlaceArea AreaOf(const CameraView& view);
  // The stage number of the active scene, 0 for other scenes: the layout's seed.
  static std::uint32_t SeedOf(const engine::World& world);
  static game::PlaceLayout Layout(const engine::World& world, const game::Place& place,
                                  const CameraView& view);
};

}  // namespace app

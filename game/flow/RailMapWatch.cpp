/*
 * Finds the rail grid once, then hands it the positions of the living trains at every update until
 * the owner goes. The grid and the trains are held as Refs, so any of them may be destroyed before
 * the owner.
 */
#include "game/flow/RailMapWatch.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/rx/FrameStreams.h"
#include "game/rail/RailTilemap.h"
#include "game/trains/Train.h"

namespace game {

engine::Ref<RailTilemap> WatchTrainsOnRailMap(engine::Component& owner,
                                              std::vector<engine::Ref<Train>> trains) {
  engine::GameObject* object = owner.GetWorld().FindWithTag(RailTilemap::kTag);
  RailTilemap* map = object ? object->GetComponent<RailTilemap>() : nullptr;
  if (!map) return {};
  engine::Ref<RailTilemap> rail(map);
  engine::rx::EveryUpdate(owner).Subscribe([rail, trains = std::move(trains)] {
    RailTilemap* live = rail.Get();
    if (!live) return;
    std::vector<engine::Vector3> locations;
    locations.reserve(trains.size());
    // Destroyed trains are left out: with three Refs and one train gone, the grid gets two
    // positions. An empty list is still passed on.
    for (const auto& car : trains) {
      if (const Train* train = car.Get()) locations.push_back(train->GetTransform().Position());
    }
    live->UpdateGridUnderTrain(locations);
  });
  return rail;
}

}  // namespace game

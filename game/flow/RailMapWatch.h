#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class RailTilemap;
class Train;

// While `owner` lives, tells the stage's rail grid (the object tagged "RailTilemap")
// every frame where the trains stand, so that occupied cells and junctions follow them.
// The rail grid, or nothing when the stage has none.
engine::Ref<RailTilemap> WatchTrainsOnRailMap(engine::Component& owner,
                                              std::vector<engine::Ref<Train>> trains);

}  // namespace game

#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/World.h"

namespace app {

// Every car of the world in creation order: name, world position, state, neighbours and
// the chain it is part of (car names from its front end to its back end).
nlohmann::ordered_json CarSnapshot(const engine::World& world);

}  // namespace app

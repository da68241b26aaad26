#pragma once

#include <string>
#include <vector>

namespace engine {

class World;

// Reads every scene of a build list and every prefab and timeline of an asset registry
// manifest, as loading them would (each file parsed and trial-built), and returns one
// message per bad file; empty when all is well. The asset manifest is added to the
// world's asset registry. Register the game's components (and clip types) first.
std::vector<std::string> CheckContent(World& world, const std::string& scenesManifest,
                                      const std::string& assetsManifest);

}  // namespace engine

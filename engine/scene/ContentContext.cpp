#include "engine/scene/ContentContext.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

ContentContext ContentContext::Of(World& world) {
  // The component registry first: the asset registry's cached prefabs refer to its types.
  const ComponentRegistry& components = world.Service<ComponentRegistry>();
  return ContentContext{components, world.Service<AssetRegistry>()};
}

}  // namespace engine

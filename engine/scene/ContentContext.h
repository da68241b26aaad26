#pragma once

namespace engine {

class AssetRegistry;
class ComponentRegistry;
class World;

// The registries that reading and building content goes through: component types by
// name, prefabs and assets by address. Usually a world's own (Of(world)); a trial build
// uses them from a scratch world.
struct ContentContext {
  const ComponentRegistry& components;
  AssetRegistry& assets;

  static ContentContext Of(World& world);
};

}  // namespace engine

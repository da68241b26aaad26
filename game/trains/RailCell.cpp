/*
 * Reads a car's cell from scene data and moves the car onto that cell's rail centre in the same
 * step. The map must already be among the scene's objects when the field is read, or the read
 * fails.
 */
#include "game/trains/RailCell.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/FieldContext.h"
#include "engine/tilemap/Tilemap.h"
#include "game/rail/RailTilemap.h"

namespace game {
namespace {

// The rail map of the scene the car is read into (not of another loaded scene).
engine::Tilemap* SceneTilemap(const engine::Scene& scene) {
  for (const auto& object : scene.Objects()) {
    if (object->IsDestroyRequested() || object->Name() != RailTilemap::kTilemapObjectName) continue;
    // A matching name without a Tilemap does not end the search; a later object of the same name
    // can still supply the map.
    if (auto* map = object->GetComponent<engine::Tilemap>()) return map;
  }
  return nullptr;
}

}  // namespace

void RailCell::Describe(engine::ComponentType<RailCell>& type) {
  type.Custom("cell", "Vector2Int [x, y]",
              [](RailCell& self, const nlohmann::json& value, engine::FieldContext& ctx) {
                engine::Vector2Int cell;
                if (!engine::FieldCodec<engine::Vector2Int>{}.Read(value, cell, ctx)) return false;
                engine::Tilemap* map = SceneTilemap(ctx.Owner().GetScene());
                if (!map) {
                  return ctx.Fail(std::string("no tile map on an object named '") +
                                  RailTilemap::kTilemapObjectName +
                                  "' in this scene to find the cell on");
                }
                // Cell and position change only after both the decoding and the map lookup have
                // succeeded, so a failed read leaves the car as it was.
                self.cell = cell;
                self.GetTransform().SetPosition(
                    map->LocalToWorld(RailTilemap::RailCenterLocal({cell.x, cell.y, 0})));
                return true;
              });
}

}  // namespace game

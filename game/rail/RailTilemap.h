#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/scene/ComponentType.h"
#include "engine/tilemap/Tilemap.h"
#include "game/rail/JunctionParam.h"
#include "game/rail/RailParam.h"
#include "game/rail/RailTile.h"
#include "game/rail/TileParam.h"

namespace game {

// The rail grid of a rail stage, on the object tagged "RailTilemap". Built on the first
// frame from the tile map on the object "RailTile": the rail cells inside the playable
// area with their grid markers, the junction cells with their switches and arrows, and
// the cells outside the playable area. Answers where a point moves along the rails, and
// keeps junction occupancy and the wind that moving cars leave behind.
//
// Positions: a cell's rail centre is its corner plus (0.5, 0.4) in the tile map's local
// frame; the rails are straight segments between the rail centres of neighbouring cells.
class RailTilemap : public engine::Component {
 public:
  // Right, up, left, down, then the diagonals.
  static constexpr std::array<engine::Vector3Int, 8> checkDirections = {{
      {1, 0, 0},
      {0, 1, 0},
      {-1, 0, 0},
      {0, -1, 0},
      {1, 1, 0},
      {-1, 1, 0},
      {-1, -1, 0},
      {1, -1, 0},
  }};
  // The rail runs this far (in cells) below the middle of its cell.
  static constexpr float TileCenterOffsetY = -0.1f;

  static constexpr const char* kTag = "RailTilemap";
  static constexpr const char* kTilemapObjectName = "RailTile";
  static constexpr const char* kSetsObjectName = "Sets";
  static constexpr const char* kRailGridAsset = "SetRailGrid";
  static constexpr const char* kJunctionDirAsset = "SetJunctionDir";

  static void Describe(engine::ComponentType<RailTilemap>& type);

  // A cell's rail centre in the tile map's local frame.
  static constexpr engine::Vector3 RailCenterLocal(engine::Vector3Int cell) {
    return {static_cast<float>(cell.x) + 0.5f,
            static_cast<float>(cell.y) + (0.5f + TileCenterOffsetY), static_cast<float>(cell.z)};
  }

  void Awake() override;
  void Start() override;
  void Update() override;

  // --- location queries
  // The cell whose rail centre is nearest to a world point.
  engine::Vector3Int GetLocalLocation(engine::Vector3 location) const;
  TileParam GetUnderTile(engine::Vector3 location) const;
  // One step of at most `speed` along the rails, at most up to the next rail centre.
  engine::Vector3 GetLocationOnRail(engine::Vector3 currentLocation, engine::Vector3 moveDirection,
                                    float speed, bool isCheckJunction);
  // Whether the target's cell is reached along the rails within three steps.
  bool IsMovableLocation(engine::Vector3 currentLocation, engine::Vector3 targetLocation);
  // The neighbour rail centres ahead of a move (scaled by `scale`), in checkDirections order.
  std::vector<engine::Vector3> GetMovableLocation(engine::Vector3 location, engine::Vector3 moveDir,
                                                  float scale) const;

  // --- junctions, occupancy, wind
  void SetJunctionMovableDir(engine::Vector3Int localLocation, engine::Vector3 direction);
  void SetJunctionMovableDir(engine::Vector3 worldLocation, engine::Vector3 direction);
  void SwitchJunctionMovableDir(engine::Vector3 worldLocation);
  void LockJunctionMovavleDir(engine::Vector3 worldLocation);
  bool IsLockJunctionMovavleDir(engine::Vector3 worldLocation) const;
  void SetTrainOnJunction(engine::Transform& train);
  void UpdateGridUnderTrain(std::span<const engine::Vector3> locations);
  void MovableOutside();
  void SetWind(engine::Vector3 worldLocation, engine::Vector3 force);
  // Takes a cell, not a world point.
  engine::Vector3 GetWind(engine::Vector3Int localLocation) const;

  // --- state, for the rail world's own parts and tests
  bool IsGridOnCamera() const { return isGridOnCamera; }
  void SetGridOnCamera(bool value) { isGridOnCamera = value; }
  bool IsMovableOutside() const { return isMovableOutside; }
  bool IsSetupedRail() const { return isSetupedRail; }
  bool IsSetupedJunction() const { return isSetupedJunction; }
  engine::Tilemap* GetTilemap() const { return tilemap.Get(); }
  const std::unordered_map<engine::Vector3Int, RailParam>& RailParams() const { return railParams; }
  const std::unordered_map<engine::Vector3Int, JunctionParam>& JunctionParams() const {
    return junctionParams;
  }
  const JunctionParam* FindJunctionParam(engine::Vector3Int cell) const;
  const std::vector<engine::Vector3Int>& OutsideTiles() const { return outsideTiles; }
  const std::unordered_map<engine::Vector3Int, engine::Vector3>& WindForces() const {
    return windForces;
  }

  std::string TypeName() const override { return "RailTilemap"; }

 private:
  void Construct();
  void AttachRailMarker(engine::Vector3Int cell, engine::Vector3 world, engine::GameObject& marker);
  void AttachJunctionMarker(engine::Vector3Int cell, std::shared_ptr<const RailTile> tile,
                            engine::GameObject& marker);
  void UpdateJunctionArrows(JunctionParam& junction, engine::Vector3Int cell);
  bool ShouldShowArrows(const engine::Transform& train) const;
  void PlaceUnderSets(engine::GameObject& marker, engine::Vector3 world) const;
  // The one place markers are requested: a fresh instance per request from the resource
  // loader, delivered once the asset has loaded.
  void RequestObject(const std::string& id, std::function<void(engine::GameObject&)> onLoaded);

  int AngleAt(engine::Vector3Int cell) const;
  engine::Vector3 RailCenterWorld(engine::Vector3Int cell) const;
  JunctionParam* FindJunction(engine::Vector3Int cell);

  bool isGridOnCamera = true;
  bool isMovableOutside = false;
  bool isSetupedRail = false;
  bool isSetupedJunction = false;
  engine::Ref<engine::Tilemap> tilemap;
  engine::Ref<engine::Transform> sets;
  std::unordered_map<engine::Vector3Int, RailParam> railParams;
  std::vector<engine::Vector3Int> outsideTiles;
  std::unordered_map<engine::Vector3Int, JunctionParam> junctionParams;
  std::unordered_map<engine::Vector3Int, engine::Vector3> windForces;
};

}  // namespace game

#pragma once

// A small rail stage built in code: a flat tile map on "RailTile", a "Sets" object, a
// top-down camera and the two marker prefabs served from memory.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tilemap/Tilemap.h"
#include "game/audio/ResourceLoader.h"
#include "game/rail/RailComponents.h"
#include "game/rail/RailTile.h"
#include "game/rail/RailTilemap.h"
#include "tests/engine/math/MathPrinters.h"

namespace game::rail_test {

using engine::Vector3;
using engine::Vector3Int;

// A piece with `This` at the given rule indices and `Junction` at the others given.
inline std::shared_ptr<RailTile> Piece(const std::string& name, std::initializer_list<int> through,
                                       std::initializer_list<int> branches = {}) {
  auto tile = std::make_shared<RailTile>(name);
  tile->m_DefaultSprite = name;
  RailTile::TilingRule rule;
  for (int i : through) rule.m_Neighbors[static_cast<size_t>(i)] = RailTile::Neighbor::This;
  for (int i : branches) rule.m_Neighbors[static_cast<size_t>(i)] = RailTile::Neighbor::Junction;
  tile->m_TilingRules.push_back(rule);
  return tile;
}

// Rule indices: 0 upper left, 1 up, 2 upper right, 3 left, 4 right, 5 lower left, 6 down,
// 7 lower right.
inline std::shared_ptr<RailTile> Straight() { return Piece("Straight", {3, 4}); }
inline std::shared_ptr<RailTile> Diagonal() { return Piece("Diagonal", {5, 2}); }
inline std::shared_ptr<RailTile> CurveLeft() { return Piece("CurveLeft", {3, 2}); }
inline std::shared_ptr<RailTile> Corner() { return Piece("Corner", {3, 1}); }
inline std::shared_ptr<RailTile> End() { return Piece("End", {4}); }
// Stem to the left, straight branch to the right, diverging branch up right.
inline std::shared_ptr<RailTile> JunctionLeft() { return Piece("JunctionLeft", {3}, {4, 2}); }
inline std::shared_ptr<RailTile> Hub() { return Piece("Hub", {0, 1, 2, 3, 4, 5, 6, 7}); }

// World rail centre of a cell on a flat map at the origin.
inline Vector3 Rail(int x, int y) { return {x + 0.5f, 0.0f, y + 0.4f}; }
inline Vector3 CellCentre(int x, int y) { return {x + 0.5f, 0.0f, y + 0.5f}; }

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance)
      << "got " << testing::PrintToString(actual) << ", want " << testing::PrintToString(expected);
  EXPECT_NEAR(actual.y, expected.y, tolerance)
      << "got " << testing::PrintToString(actual) << ", want " << testing::PrintToString(expected);
  EXPECT_NEAR(actual.z, expected.z, tolerance)
      << "got " << testing::PrintToString(actual) << ", want " << testing::PrintToString(expected);
}

constexpr const char* kRailGridPrefab = R"({"root": {"name": "SetRailGrid", "children": [
  {"name": "GridOff"}, {"name": "GridOn"}]}})";

// The arrow's body animates its tip: out to x 0.15 and back in 0.8 s, at scale 1.
constexpr const char* kArrowController = R"({"parameters": [], "layers": [{"name": "Base",
  "states": [{"name": "Beckon", "default": true, "loop": true, "length": 0.8, "clip": {"tracks": [
    {"path": "0", "property": "localPosition.x", "keys": [[0, 0], [0.4, 0.15], [0.8, 0]]},
    {"path": "0", "property": "localScale.x", "keys": [[0, 1], [0.8, 1]]}]}}]}]})";

constexpr const char* kJunctionDirPrefab = R"({"root": {"name": "SetJunctionDir", "children": [
  {"name": "Base"},
  {"name": "Arrow0", "children": [{"name": "Body",
    "components": [{"type": "Animator", "fields": {"controller": "Arrow.controller.json"}}],
    "children": [{"name": "Tip", "transform": {"position": [0.2, 0, 0]}}]}]},
  {"name": "Arrow1", "children": [{"name": "Body",
    "components": [{"type": "Animator", "fields": {"controller": "Arrow.controller.json"}}],
    "children": [{"name": "Tip", "transform": {"position": [0.2, 0, 0]}}]}]}]}})";

// Cells x 0..9 and y 0..4 are inside the view of a 16:9 screen; x = -1 and x = 10 are not.
class RailStage {
 public:
  explicit RailStage(int screenWidth = 1280, int screenHeight = 720) {
    world.Service<engine::Screen>().SetSize(screenWidth, screenHeight);
    RegisterRailComponents(world.Service<engine::ComponentRegistry>());
    auto files = std::make_shared<engine::MemoryContentSource>();
    files->Add("Prefabs/SetRailGrid.prefab.json", kRailGridPrefab);
    files->Add("Prefabs/SetJunctionDir.prefab.json", kJunctionDirPrefab);
    files->Add("Arrow.controller.json", kArrowController);
    world.Service<engine::ContentLocator>().SetSource(files);
    auto& assets = world.Service<engine::AssetRegistry>();
    EXPECT_TRUE(
        assets.AddEntry({"SetRailGrid", "prefab", "Prefabs/SetRailGrid.prefab.json", {}, {}}));
    EXPECT_TRUE(assets.AddEntry(
        {"SetJunctionDir", "prefab", "Prefabs/SetJunctionDir.prefab.json", {}, {}}));
    ResourceLoader::Create();

    auto& cameraObject = world.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({5.0f, 10.0f, 2.5f});
    cameraObject.GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 3.0f;

    auto& tileObject = world.CreateGameObject(RailTilemap::kTilemapObjectName);
    map = &tileObject.AddComponent<engine::Tilemap>();
    map->LayFlat();
    sets = &world.CreateGameObject(RailTilemap::kSetsObjectName);
  }

  void Place(Vector3Int cell, std::shared_ptr<const RailTile> tile, int rotation = 0) {
    map->SetTile(cell, std::move(tile));
    map->SetTransformMatrix(cell, engine::Tilemap::CellRotation(static_cast<float>(rotation)));
  }

  // Adds the rail grid and runs its first frame (construction); markers are requested.
  RailTilemap& Build(bool gridOnCamera = true) {
    auto& object = world.CreateGameObject("RailTilemap");
    object.SetTag(RailTilemap::kTag);
    rail = &object.AddComponent<RailTilemap>();
    rail->SetGridOnCamera(gridOnCamera);
    world.Step();
    return *rail;
  }

  // Construction plus the frame in which the markers arrive.
  RailTilemap& BuildWithMarkers(bool gridOnCamera = true) {
    Build(gridOnCamera);
    world.Step();
    return *rail;
  }

  engine::World world;
  engine::Tilemap* map = nullptr;
  engine::GameObject* sets = nullptr;
  RailTilemap* rail = nullptr;
};

}  // namespace game::rail_test

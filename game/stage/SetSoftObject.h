#pragma once

#include <array>
#include <string>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/scene/ComponentType.h"
#include "engine/springbone/SpringBoneSet.h"
#include "game/rail/RailTilemap.h"

namespace game {

// A soft decoration whose spring bones sway in a wind of its own, which swings back and
// forth in a six-second cycle, and in the wind that passing cars leave on the rail cells
// around it.
class SetSoftObject : public engine::Component {
 public:
  // The object's own cell and its eight neighbours, in the order they are read.
  static constexpr std::array<engine::Vector3Int, 9> checkDirections = {{
      {0, 0, 0},
      {1, 0, 0},
      {1, 1, 0},
      {0, 1, 0},
      {-1, 1, 0},
      {-1, 0, 0},
      {-1, -1, 0},
      {0, -1, 0},
      {1, -1, 0},
  }};
  static constexpr float kCycleSeconds = 6.0f;

  // Scene fields: WindForceX, WindForceY, WindForceZ, WindSpeed, noiseStrong, moreDynamic.
  static void Describe(engine::ComponentType<SetSoftObject>& type);

  // Takes the spring bones and the base of the wind cycle.
  void Awake() override;
  // Finds the rail grid and the cell under the object (on the first frame, so that the grid
  // may come later in the scene).
  void Start() override;
  // The wind cycle and the wind of the rail cells.
  void Update() override;
  // Pushes the bones, after every per-frame update has changed the winds.
  void LateUpdate() override;
  std::string TypeName() const override { return "SetSoftObject"; }

  float GetWindForceX() const { return WindForceX; }
  float RailForceX() const { return railForceX; }
  float Timer() const { return timer; }
  engine::Vector3Int LocalLocation() const { return localLocation; }
  RailTilemap* GetRailTilemap() const { return railTilemap.Get(); }
  // The force every bone is given this frame.
  engine::Vector3 BoneForce() const;

 private:
  float WindForceX = 0.03f;
  float railForceX = 0.0f;
  float WindForceY = -0.03f;
  float WindForceZ = 0.0f;
  float WindSpeed = 3.0f;
  float noiseStrong = 0.01f;
  bool moreDynamic = true;
  engine::Ref<engine::SpringBoneSet> spring;
  engine::Ref<RailTilemap> railTilemap;
  engine::Vector3Int localLocation;
  float timer = 0.0f;
  float wfx = 0.03f;
};

}  // namespace game

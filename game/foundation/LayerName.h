#pragma once

namespace game {

// Physics layer numbers and their single-bit masks. Layers 8 to 11 are the game's own:
// train cars, road cars, walls and set pieces.
struct LayerName {
  static constexpr int Default = 0;
  static constexpr int TransparentFX = 1;
  static constexpr int IgnoreRaycast = 2;
  static constexpr int Water = 4;
  static constexpr int UI = 5;
  static constexpr int Train = 8;
  static constexpr int Car = 9;
  static constexpr int Wall = 10;
  static constexpr int Set = 11;

  static constexpr int DefaultMask = 1 << Default;
  static constexpr int TransparentFXMask = 1 << TransparentFX;
  static constexpr int IgnoreRaycastMask = 1 << IgnoreRaycast;
  static constexpr int WaterMask = 1 << Water;
  static constexpr int UIMask = 1 << UI;
  static constexpr int TrainMask = 1 << Train;
  static constexpr int CarMask = 1 << Car;
  static constexpr int WallMask = 1 << Wall;
  static constexpr int SetMask = 1 << Set;
};

}  // namespace game

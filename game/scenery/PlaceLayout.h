#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "game/scenery/Place.h"

namespace game {

// The ground a place is laid out on: the 16:9 picture on the ground plane (x across, y
// of the rectangle along world z), the cells beyond it that wider and taller screens show,
// and the eye, so a tall piece is kept clear of the rails where it leans on screen.
struct PlaceArea {
  engine::Rect design;
  int margin = 3;
  engine::Vector3 eye{0.0f, 10.0f, 0.0f};
  bool perspective = true;
};

// One piece where it stands: on the ground at position, size across in cells.
struct PlacedPiece {
  PieceKind kind = PieceKind::Tree;
  engine::Vector3 position;
  float size = 1.0f;
  engine::Color color;
  float turn = 0.0f;          // degrees about the vertical
  std::uint32_t variant = 0;  // for the look's small differences
};

// The water strip: from the outer edge of the area to a gently winding shore, sampled
// along the side; inward points from the water towards the land.
struct WaterShape {
  std::vector<engine::Vector3> edge;
  std::vector<engine::Vector3> shore;
  engine::Vector3 inward;
};

struct PlaceLayout {
  engine::Rect ground;  // every cell the layout covers, in world x / z
  std::optional<WaterShape> water;
  std::vector<PlacedPiece> pieces;
};

// What the place keeps clear: the rail cells (the water keeps two cells from them) and
// the cells of the stage's own objects and roads.
struct BlockedGround {
  std::vector<engine::Vector2Int> rails;
  std::vector<engine::Vector2Int> objects;
};

// How tall a piece stands, from its kind and size: the layout keeps it clear of the rails
// with this height, the renderer draws it so.
float PieceHeight(PieceKind kind, float size);

// Scatters the place's pieces over the area's ground cells (cell (x, y) covers world x to
// x + 1 and z y to y + 1), never on a blocked cell (rails, stage objects) nor where a piece
// covers one on screen, and lays the water beside the rails. The same place, seed, area
// and blocked cells always give the same layout; each cell decides on its own, so another
// screen shape only adds or drops pieces at the rim.
PlaceLayout LayPlace(const Place& place, std::uint32_t seed, const PlaceArea& area,
                     const BlockedGround& blocked);

}  // namespace game

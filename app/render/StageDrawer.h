#pragma once

#include <vector>

#include "app/render/Renderer3D.h"
#include "app/render/ScenePalette.h"
#include "engine/core/World.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3Int.h"
#include "game/rail/RailTile.h"
#include "game/scenery/Place.h"

namespace app {

// One run of track inside a cell, in cell units (the tile map's cell grid): a quadratic
// curve from the middle of one edge (or a corner) of the cell to another, bent by the rail
// centre as its control point, or a straight piece. It leaves each edge heading for the
// neighbour's rail centre, so consecutive cells meet in the same direction and curves flow
// on. (Cars run straight from rail centre to rail centre: on a bend they cut inside the
// drawn curve by at most a fifth of a cell, at the centre.)
struct TrackCurve {
  engine::Vector2 from;
  engine::Vector2 control;
  engine::Vector2 to;

  engine::Vector2 At(float t) const;
  // Not normalised.
  engine::Vector2 Tangent(float t) const;
  // Measured along `samples` chords.
  float Length(int samples = 24) const;
  // The parameter at a distance along the curve.
  float AtDistance(float distance, int samples = 24) const;
};

// The track of one rail cell, from its tile's own neighbour rules.
struct CellTrack {
  std::vector<TrackCurve> curves;  // the straightest first
  // Only one way out: the buffer stop stands at `from` of the one curve, facing it.
  bool bufferStop = false;
};

// The rail cell's pieces: every neighbour step whose kind is This or Junction (at the
// cell's angle) is a way out through the cell's edge (or corner); two ways join in one
// curve, a junction joins its through way with each branch, a single way ends in a
// buffer stop. Other counts meet at the rail centre.
CellTrack BuildCellTrack(const game::RailTile& tile, engine::Vector3Int cell, int angle);

// Draws a rail stage's own things: the rails of every tile of the rail grid (two steel
// rails on wooden sleepers; outside cells dimmed by their tile colour's alpha), the
// buffer stops, the glow of the grid markers under the trains and the junction arrows
// while the rail grid shows them (the selected branch bright, the other faint). Draws
// nothing in a world without a rail grid. Reads the world, never changes it.
class StageDrawer {
 public:
  // The ground the dimmed cells fade into and the bed under the track: the place's.
  engine::Color ground = palette::kGround;
  engine::Color bed = game::BedUnder(palette::kGround);

  void Draw(const engine::World& world, Renderer3D& renderer) const;
};

}  // namespace app

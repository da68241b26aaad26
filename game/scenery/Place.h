#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace game {

// What a place's scenery is made of; the renderer knows how each one looks.
enum class PieceKind { Hill, Peak, Tree, Pine, Flower, Rock, House, Lamp, Wave, Star, Moon };

// One kind of scenery piece and how it is scattered: each ground cell far enough from the
// rails takes one with this chance, sized and coloured from the stage's seed.
struct PieceRule {
  PieceKind kind = PieceKind::Tree;
  float density = 0.1f;  // chance per free cell, 0 to 1
  float minSize = 1.0f;  // across, in cells
  float maxSize = 1.0f;
  // Whole cells between the piece's cell and the nearest rail or stage object.
  int clearance = 1;
  std::vector<engine::Color> colors;  // one is picked per piece
};

// A strip of sea or lake along one side of the picture, with a sandy shore.
struct WaterRule {
  enum class Side { Top, Bottom, Left, Right };

  Side side = Side::Bottom;
  float depth = 2.0f;  // cells in from the edge of the 16:9 picture, at most
  engine::Color color;
  engine::Color shore;
};

// A story's place, drawn from rules: its sky and ground, the light on its scenery, an
// optional strip of water, and the pieces scattered around the rails.
struct Place {
  std::string name;
  engine::Color skyTop;
  engine::Color horizon;
  engine::Color ground;
  engine::Color bed;  // the trodden strip under the track
  // Light on the scenery pieces only: the rails and cars keep the game's own light, so a
  // night place stays readable.
  float ambient = 0.7f;
  float diffuse = 0.37f;
  std::optional<WaterRule> water;
  std::vector<PieceRule> pieces;
};

// Without a colour of its own, the track bed is the ground a shade darker, so the track
// sits in the grass.
inline engine::Color BedUnder(engine::Color ground) {
  return {ground.r * 0.9f, ground.g * 0.93f, ground.b * 0.86f, 1.0f};
}

}  // namespace game

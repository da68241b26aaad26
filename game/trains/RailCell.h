#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector2Int.h"
#include "engine/scene/ComponentType.h"

namespace game {

// Stands its object on the rail centre of a cell of the stage's rail map (the tile map on
// the object "RailTile" of the same scene), so a stage file names a car's cell instead
// of a world position. The place is set while the file is read, before any creation
// step runs, so cars standing side by side find each other at the start.
class RailCell : public engine::Component {
 public:
  // Scene field: cell ([x, y] of the rail map).
  static void Describe(engine::ComponentType<RailCell>& type);

  engine::Vector2Int Cell() const { return cell; }
  std::string TypeName() const override { return "RailCell"; }

 private:
  engine::Vector2Int cell;
};

}  // namespace game

#pragma once

#include <optional>

#include "engine/math/Vector3.h"

namespace game {

// What the rail grid asks of a train car standing on a junction to decide whether the
// branch arrows are worth showing. Implemented by the car component; a car without it
// never shows the arrows.
class JunctionOccupant {
 public:
  virtual ~JunctionOccupant() = default;

  // At an end of its chain, or single.
  virtual bool IsTerminal() const = 0;
  // Some car of its chain may pull or push the chain.
  virtual bool HasManipulatorInChain() const = 0;
  // The car is steering a junction, or some car of its chain is being dragged ahead.
  virtual bool IsSteeringOrAdvancing() const = 0;
  // World position of its front neighbour, else its back neighbour; none when single.
  virtual std::optional<engine::Vector3> NeighborPosition() const = 0;
};

}  // namespace game

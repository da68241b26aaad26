#pragma once

namespace engine {

// Whether one physics query sees trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal,  // follow Physics::queriesHitTriggers
  Ignore,     // never hit triggers
  Collide,    // always hit triggers
};

}  // namespace engine

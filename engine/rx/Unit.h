#pragma once

namespace engine::rx {

// The value of an event that carries no data.
struct Unit {
  friend bool operator==(Unit, Unit) { return true; }
};

}  // namespace engine::rx

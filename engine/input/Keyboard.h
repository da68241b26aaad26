#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/World.h"

namespace engine {

// The keys the game reads.
enum class KeyCode { LeftArrow, RightArrow, A, D, Count };

// The keyboard as the game sees it: key state set by the platform (or a test), read as
// named axes in -1..1. At the Input stage of every frame the axes move towards the keys
// held: "Horizontal" is -1 with the left arrow or A, +1 with the right arrow or D, 0 with
// both or neither. The smoothed value (GetAxis) moves towards that at 3 units per
// second, falls back to 0 at 3 units per second, and jumps to 0 first when the
// direction reverses; the raw value (GetAxisRaw) is the target itself.
class Keyboard final : public WorldService {
 public:
  static constexpr float kSensitivity = 3.0f;
  static constexpr float kGravity = 3.0f;

  explicit Keyboard(World& world);

  // The current world's keyboard.
  static Keyboard& Get() { return World::Current().Service<Keyboard>(); }

  // A key pressed and released between two frames still counts as held for one frame.
  void SetKey(KeyCode key, bool down);
  // Lifts every key (the window lost focus).
  void ReleaseAll();
  bool IsDown(KeyCode key) const;

  // Unknown axis names read 0 and are logged once.
  float GetAxis(std::string_view axis) const;
  float GetAxisRaw(std::string_view axis) const;

 private:
  struct Key {
    bool down = false;
    bool tapped = false;  // pressed since the last frame began
  };

  void Advance();
  bool Held(KeyCode key) const;
  bool IsHorizontal(std::string_view axis) const;

  World& world_;
  std::array<Key, static_cast<size_t>(KeyCode::Count)> keys_{};
  float horizontalRaw_ = 0.0f;
  float horizontal_ = 0.0f;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace app {

// Who holds a finger: the mouse, or one finger of one touch device as SDL names them.
struct FingerOwner {
  bool mouse = false;
  std::int64_t touchId = 0;
  std::int64_t fingerId = 0;

  static FingerOwner Mouse() { return {true, 0, 0}; }
  static FingerOwner Touch(std::int64_t touch, std::int64_t finger) {
    return {false, touch, finger};
  }
  bool operator==(const FingerOwner&) const = default;
};

// The game's fingers 0 to 3. The mouse is finger 0 (when free); each touch takes the
// lowest free number and keeps it until it lifts, so the game sees small, stable ids
// whatever numbers the device uses. A fifth finger is ignored.
class FingerSlots {
 public:
  static constexpr int kCount = 4;

  // The finger number for a new press, or none when no number is free (or the owner
  // already holds one).
  std::optional<int> Press(const FingerOwner& owner);
  std::optional<int> Find(const FingerOwner& owner) const;
  // Frees the owner's number and returns it.
  std::optional<int> Release(const FingerOwner& owner);
  // Frees every number and returns the ones that were held, lowest first.
  std::vector<int> ReleaseAll();

 private:
  std::array<std::optional<FingerOwner>, kCount> slots_;
};

}  // namespace app

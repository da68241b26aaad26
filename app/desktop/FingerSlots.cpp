/*
 * Keeps a table of four places, each empty or holding one owner, in which the index is the finger
 * number; owners are matched by comparing all their fields.
 */
#include "app/desktop/FingerSlots.h"

namespace app {

std::optional<int> FingerSlots::Press(const FingerOwner& owner) {
  if (Find(owner)) return std::nullopt;
  const int candidates = owner.mouse ? 1 : kCount;  // the mouse is finger 0 or nothing
  // With 0 and 2 held, a new touch gets 1.
  for (int i = 0; i < candidates; ++i) {
    if (!slots_[static_cast<std::size_t>(i)]) {
      slots_[static_cast<std::size_t>(i)] = owner;
      return i;
    }
  }
  return std::nullopt;
}

std::optional<int> FingerSlots::Find(const FingerOwner& owner) const {
  for (int i = 0; i < kCount; ++i) {
    // An empty place never matches, since an empty optional is unequal to every value.
    if (slots_[static_cast<std::size_t>(i)] == owner) return i;
  }
  return std::nullopt;
}

std::optional<int> FingerSlots::Release(const FingerOwner& owner) {
  const std::optional<int> slot = Find(owner);
  if (slot) slots_[static_cast<std::size_t>(*slot)].reset();
  return slot;
}

std::vector<int> FingerSlots::ReleaseAll() {
  std::vector<int> held;
  for (int i = 0; i < kCount; ++i) {
    if (slots_[static_cast<std::size_t>(i)]) held.push_back(i);
    slots_[static_cast<std::size_t>(i)].reset();
  }
  return held;
}

}  // namespace app
